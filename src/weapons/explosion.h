// The effects of a detonation: the blast that pushes loose bodies away (Explosion), the
// fragments thrown out of it (ExplosionObject) and the light that fades after the flash
// (FlashLight).
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class Explosion : public km::behaviour {
  KM_COMPONENT(Explosion, km::behaviour)
 public:
  int Force = 0;   // push at the centre, falling off to nothing at the radius
  int Radius = 0;  // m
  std::vector<km::asset_ref<km::audio_clip>> Sounds;

  void on_start() override;
};

class ExplosionObject : public km::behaviour {
  KM_COMPONENT(ExplosionObject, km::behaviour)
 public:
  km::vec3 Force{0.0f};  // largest push each fragment gets, per axis
  km::asset_ref<km::prefab> Prefab;
  int Num = 0;
  int Scale = 20;
  std::vector<km::asset_ref<km::audio_clip>> Sounds;
  float LifeTimeObject = 2.0f;  // seconds
  bool RandomScale = false;

  void on_start() override;
};

class FlashLight : public km::behaviour {
  KM_COMPONENT(FlashLight, km::behaviour)
 public:
  float LightMult = 2.0f;  // intensity lost per second

  void on_update() override;
};

}  // namespace kestrelmoor
