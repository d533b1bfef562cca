// What launchers and projectiles share: who fired, what they are locked on to, which tags they
// go after, and the spin given to a part (a barrel, a drum) at each shot.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class WeaponBase : public km::behaviour {
  KM_COMPONENT(WeaponBase, km::behaviour)
 public:
  km::ref<km::game_object> Owner;   // who fired: never struck by its own warheads
  km::ref<km::game_object> Target;  // the locked target handed to a projectile
  std::vector<std::string> TargetTag{"Enemy"};
  bool RigidbodyProjectile = false;
  km::vec3 TorqueSpeedAxis{0.0f};  // degrees per second given to TorqueObject at each shot
  km::ref<km::game_object> TorqueObject;

 protected:
  // The cosine between this object's forward axis and the direction to `at` (1 straight ahead;
  // 1 also for a point at this very spot, which has no direction).
  float facing(const km::vec3& at) const;
  static double now();
};

}  // namespace kestrelmoor
