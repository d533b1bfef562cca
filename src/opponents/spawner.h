// A simple timed spawner: every `TimeSpawn` seconds, while fewer than `ObjectCount` objects are
// tagged "Enemy", drops one `ObjectSpawn` 20 units above itself within `Radiun` on each side.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class Spawner : public km::behaviour {
  KM_COMPONENT(Spawner, km::behaviour)
 public:
  km::asset_ref<km::prefab> ObjectSpawn;
  km::ref<km::game_object> parent;  // optional: what the spawned objects hang under
  float TimeSpawn = 20.0f;          // seconds between spawns
  float ObjectCount = 0.0f;
  int Radiun = 0;  // units of horizontal scatter either way

  double last_spawn_time = 0.0;  // internal, game seconds

  void on_start() override;
  void on_update() override;
};

}  // namespace kestrelmoor
