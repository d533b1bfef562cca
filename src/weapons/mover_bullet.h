// The flight of a straight projectile: a steady speed along its forward axis, or, pushed by its
// launcher, nose turned along its flight.
#pragma once

#include "weapons/weapon_base.h"

namespace kestrelmoor {

class MoverBullet : public WeaponBase {
  KM_COMPONENT(MoverBullet, WeaponBase)
 public:
  int Lifetime = 5;     // seconds
  float Speed = 80.0f;  // m/s
  float SpeedMax = 80.0f;
  float SpeedMult = 1.0f;  // m/s gained per second of physics steps

  void on_start() override;
  void on_fixed_update() override;
};

}  // namespace kestrelmoor
