// The per-level record on the root of every environment template.
#pragma once

#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class array_start_pos : public km::component {
  KM_COMPONENT(array_start_pos, km::component)
 public:
  bool is_cut_scene_level = false;
  // Overwritten by the level starter with its own lists before the level's first frame.
  std::vector<km::asset_ref<km::prefab>> enemy_prefab;
  std::vector<km::asset_ref<km::prefab>> civilians;
  km::asset_ref<km::prefab> cut_scene_player;
  std::vector<km::ref<km::game_object>> array_enemy_pos;  // wave spawner start points
  km::vec3 rot_x_limits{-360.0f, 360.0f, 0.0f};           // x max, y min, z start heading
  bool should_not_fog = false;
  km::vec2 speed_of_bird{3.5f, 5.0f};
  float speed_of_chasing = 4.0f;
};

}  // namespace kestrelmoor
