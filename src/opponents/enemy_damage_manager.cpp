/*
 * Subtracts each hit from a pool and destroys the owner at zero or below.
 */
#include "opponents/enemy_damage_manager.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

void enemy_damage_manager::damage_is(float damage_amount) {
  total_health -= damage_amount;
  if (total_health <= 0.0f) km::eng().destroy(owner());
}

}  // namespace kestrelmoor
