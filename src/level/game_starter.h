// The level scene's starter: builds the chosen level's environment, holds the level frozen
// behind the start screen and starts it on the tap.
#pragma once

#include <vector>

#include "level/level_seams.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class InGameGUI;

class game_starter : public km::behaviour {
  KM_COMPONENT(game_starter, km::behaviour)
 public:
  bool play_it_is = false;                           // the scene is played as authored: nothing is assembled
  std::vector<km::asset_ref<km::prefab>> env_array;  // by level number; entry 0 unused
  std::vector<km::ref<km::game_object>> env_array_pos;
  std::vector<km::asset_ref<km::prefab>> prefabs_enemy_objs;
  std::vector<km::asset_ref<km::prefab>> civilians;
  km::asset_ref<km::prefab> cut_scene_player;
  km::ref<km::game_object> start_panel;
  std::vector<km::ref<km::game_object>> start_objs;

  int level_no = 0;                  // internal: the level actually played
  km::ref<InGameGUI> gui_script;     // internal
  bool is_game_started = false;      // internal
  bool once_called = false;          // internal
  km::ref<km::game_object> ads_obj;  // internal

  void on_create() override;
  void on_enable() override;
  void on_start() override;

  void start_the_game();
  void show_ad_without_date_checker(INTERSTITIALTYPE type);
  void show_ad_with_date_checker(INTERSTITIALTYPE type);
  void Show_Banner(BANNERTYPE) {}  // banners belong to the menus, not to a level
  void Hide_Banner() {}

 private:
  void show_interstitial(INTERSTITIALTYPE type, bool date_check);
  bool find_hud();
  // The first level from `from` on (wrapping past the last to level 1) whose environment is
  // set; -1 when none is.
  int next_built_level(int from) const;
};

}  // namespace kestrelmoor
