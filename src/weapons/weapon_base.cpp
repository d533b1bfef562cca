/*
 * Gives weapons the engine's clock and a cosine for aim tests, with very short vectors kept out of
 * the normalisation.
 */
#include "weapons/weapon_base.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

float WeaponBase::facing(const km::vec3& at) const {
  const km::vec3 d = at - tf().position();
  if (km::sqr_magnitude(d) < 1e-12f) return 1.0f;
  return km::dot(tf().forward(), km::normalized(d));
}

double WeaponBase::now() { return km::eng().time().time; }

}  // namespace kestrelmoor
