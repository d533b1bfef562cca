// The flight of a rocket: driven forward each physics step with a little noise, turning after
// its target, finding one of its own as a seeker, and going off half a second before its end.
#pragma once

#include "weapons/weapon_base.h"

namespace kestrelmoor {

class MoverMissile : public WeaponBase {
  KM_COMPONENT(MoverMissile, WeaponBase)
 public:
  float Damping = 3.0f;  // how fast it turns after its target
  // Speed times the physics step is the velocity along its forward axis (so about 50 times the
  // metres per second at the default step).
  float Speed = 80.0f;
  float SpeedMax = 80.0f;
  float SpeedMult = 1.0f;               // Speed gained per second of physics steps
  km::vec3 Noise{20.0f, 20.0f, 20.0f};  // m/s of random drift added each physics step, per axis
  float TargetLockDirection = 0.5f;     // cosine: a target farther off its nose is let go
  int DistanceLock = 70;                // m within which a seeker finds a target
  int DurationLock = 40;                // frames before a seeker starts looking
  bool Seeker = false;
  float LifeTime = 5.0f;  // seconds

  // Run time.
  bool locked = false;
  int timetorock = 0;
  double timeCount = 0.0;

  void on_start() override;
  void on_fixed_update() override;
  void on_update() override;

 private:
  void seek();
};

}  // namespace kestrelmoor
