// The warhead on a projectile (the launcher's rockets and the vehicles' rockets): hits what it
// touches or, as an explosive, everything within its radius, tells a struck vehicle to explode,
// goes off on contact or on a fuse, and shows its detonation.
#pragma once

#include "platform/core/message.h"
#include "weapons/damage_base.h"

namespace kestrelmoor {

class Damage : public DamageBase {
  KM_COMPONENT(Damage, DamageBase)
 public:
  bool Explosive = false;
  float ExplosionRadius = 20.0f;   // m
  float ExplosionForce = 1000.0f;  // push at the centre, falling off to nothing at the radius
  bool HitedActive = true;         // goes off on contact; otherwise on the fuse
  float TimeActive = 0.0f;         // seconds of fuse when HitedActive is off
  bool is_rocket = false;

  // Run time.
  double timetemp = 0.0;
  bool went_off = false;
  bool shown = false;

  void on_start() override;
  void on_update() override;

  void Active();
  void show_explosion();
  void OnCollisionEnter(const km::ray_hit& hit);

  // Warheads of more damage than this throw every soldier near them off their feet.
  static constexpr int heavy_damage = 80;

 private:
  void blast();
  static void bring_down(km::game_object& vehicle);
};

}  // namespace kestrelmoor
