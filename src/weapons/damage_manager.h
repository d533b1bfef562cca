// Hit points of an object that warheads can hurt, with a hit sound and the effect left where
// it dies.
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class DamageManager : public km::behaviour {
  KM_COMPONENT(DamageManager, km::behaviour)
 public:
  std::vector<km::asset_ref<km::audio_clip>> HitSound;  // one plays at each hit
  km::asset_ref<km::prefab> Effect;                     // left where it dies
  int HP = 100;

  // Run time: the scene object named "parent" that death effects are put under, when there is one.
  km::ref<km::game_object> parent;
  bool dead = false;

  void on_start() override;
  void ApplyDamage(int damage);
  void Dead();
};

}  // namespace kestrelmoor
