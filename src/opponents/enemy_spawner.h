// The wave level's spawner: sends soldiers in waves from the level's start points, adds
// helicopters and armoured cars as waves are placed, and raises the game-wide
// `waves_completed` once the last wave is out. Its per-level arrays are indexed by level
// number (entry 0 unused).
#pragma once

#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class InGameGUI;

class enemy_spawner : public km::behaviour {
  KM_COMPONENT(enemy_spawner, km::behaviour)
 public:
  static int max_rockets;  // class-wide: the player's rocket allowance for the level

  std::vector<int> number_of_waves;      // waves in the level
  std::vector<int> max_number_of_waves;  // soldiers per wave
  std::vector<int> number_of_helis;
  std::vector<int> number_of_humvees;
  km::asset_ref<km::prefab> soldier_prefab;
  km::asset_ref<km::prefab> humvee_prefab;
  km::asset_ref<km::prefab> heli_prefab;
  bool waves_completed = false;

  // Run time.
  int level_number = 1;
  int current_wave = 0;
  int max_waves = 0;
  int max_of_wave = 0;
  int number_to_generate = 0;
  int start_rand = 0;
  int start_count = 0;
  int frame_counter = 0;
  int min_enemies = 0;
  bool can_gen_enemies = false;
  int humvee_rand_pos = 0;
  int humvee_generated = 0;
  int ran_heli_start_pos = 0;
  int heli_generated = 0;
  km::ref<InGameGUI> hud;
  std::vector<km::ref<km::game_object>> start_points;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  void make_heli();
  void make_humvee();
  void invoke_humvees();
  void invoke_heli();

  // This level's entry of a per-level array, or `fallback` when the array does not reach it.
  static int entry(const std::vector<int>& per_level, int level, int fallback);
  static void register_statics();

 private:
  void place_soldier();
  void wave_placed();
  int helis() const;
  int humvees() const;
  bool no_start_points_said_ = false;
};

}  // namespace kestrelmoor
