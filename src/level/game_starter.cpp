#include "level/game_starter.h"

#include <algorithm>

#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "level/level_seams.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

// Level assembly: the environment of the chosen level, with the soldier and civilian
// templates of this scene handed to it before its first frame.
void game_starter::on_create() {
  if (play_it_is) return;
  level_no = GameManager::level_no;
  if (level_no == 0) {
    level_no = 1;
    GameManager::level_no = 1;
  }
  // A negative number is as far outside the list as a large one (the level scene would read
  // before the start of its environments).
  if (level_no < 0 || level_no >= static_cast<int>(env_array.size())) {
    km::log::info("level number is greater than what we have made");
    level_no = 1;
    GameManager::level_no = 1;
  }
  if (level_no >= static_cast<int>(env_array.size())) return;
  if (!env_array[static_cast<std::size_t>(level_no)]) {
    // A level whose environment is not made yet would leave the player before a start screen
    // that starts nothing: the next level that exists is played instead.
    const int built = next_built_level(level_no);
    if (built < 0) return;
    km::log::info("level {} is not built; level {} is played", level_no, built);
    level_no = built;
    GameManager::level_no = built;
  }
  const auto& env = env_array[static_cast<std::size_t>(level_no)];
  km::vec3 at{0.0f};
  km::quat turn = km::identity();
  if (level_no < static_cast<int>(env_array_pos.size())) {
    if (const km::game_object* p = env_array_pos[static_cast<std::size_t>(level_no)].get()) {
      at = p->tf().position();
      turn = p->tf().rotation();
    }
  }
  km::game_object* root = km::instantiate(env, at, turn);
  if (root == nullptr) return;
  if (array_start_pos* record = root->get_component<array_start_pos>()) {
    record->enemy_prefab = prefabs_enemy_objs;
    record->civilians = civilians;
    record->cut_scene_player = cut_scene_player;
  }
}

int game_starter::next_built_level(int from) const {
  const int n = static_cast<int>(env_array.size());
  for (int k = 0; k < n; ++k) {
    const int level = 1 + (from - 1 + k) % std::max(n - 1, 1);
    if (level < n && env_array[static_cast<std::size_t>(level)]) return level;
  }
  return -1;
}

bool game_starter::find_hud() {
  if (!gui_script) {
    gui_script = km::ref<InGameGUI>(::kestrelmoor::find_hud());
  }
  if (gui_script) return true;
  km::log::error("game_starter on \"{}\": no object tagged \"ingamegui\" with an InGameGUI; the level cannot start",
                 owner().name());
  return false;
}

// The level waits frozen behind the start screen.
void game_starter::on_enable() {
  if (!find_hud()) return;
  gui_script->Mode = -1;
  if (!is_game_started) {
    is_game_started = true;
    km::eng().set_time_scale(0.0f);
  }
}

void game_starter::on_start() {
  if (!find_hud()) return;
  gui_script->Mode = -1;
  for (const auto& o : start_objs)
    if (km::game_object* g = o.get()) g->set_active(false);
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
  show_ad_without_date_checker(INTERSTITIALTYPE::LevelStartInterstitial);
  gui_script->StartMusicClick(2);
}

void game_starter::start_the_game() {
  if (once_called) return;
  if (!find_hud()) return;
  once_called = true;
  km::eng().set_time_scale(1.0f);
  gui_script->Mode = 0;
  gui_script->StartMusicClick(1);
  if (km::game_object* tut = km::eng().find_with_tag(tags::tut_manager))
    tut->send_message("custom_start");
  else
    km::log::info("tut_manager not found");
  start_routine(gui_script->permit_to_fire());
  if (km::game_object* voice = find_voice_object()) {
    if (km::eng().random().range(0, 2) == 0 || level_no == 1) voice->send_message("play_kill_them_all");
  }
  for (const auto& o : start_objs)
    if (km::game_object* g = o.get()) g->set_active(true);
  if (km::game_object* panel = start_panel.get()) panel->set_active(false);
  set_enabled(false);
  if (km::camera* main = km::camera::main()) main->owner().send_message("play_click_sound");
}

void game_starter::show_ad_without_date_checker(INTERSTITIALTYPE type) { show_interstitial(type, false); }
void game_starter::show_ad_with_date_checker(INTERSTITIALTYPE type) { show_interstitial(type, true); }

void game_starter::show_interstitial(INTERSTITIALTYPE type, bool date_check) {
  if (!ads_obj) return;
  request_interstitial(*ads_obj, static_cast<int>(type), date_check);
}

}  // namespace kestrelmoor
