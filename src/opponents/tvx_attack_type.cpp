/*
 * Tells ranged attacks from melee by whether a projectile is set.
 */
#include "opponents/tvx_attack_type.h"

namespace Tavix {

bool TVXAttackType::is_ranged() const { return static_cast<bool>(projectile); }

}  // namespace Tavix
