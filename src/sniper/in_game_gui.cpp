#include "sniper/in_game_gui.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "level/level_seams.h"
#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"
#include "sniper/ingame_music.h"
#include "sniper/interactive_sound.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {

constexpr const char* mode_field = "InGameGUI.Mode";

// What "InGameGUI.Mode" shows while no HUD is alive: scripts name the field before a level
// scene exists, so the name stays registered and reads the play state of no level.
int mode_without_hud = 0;
InGameGUI* live_hud = nullptr;

using km::eng;

void say(const km::ref<km::ui::text_label>& label, std::string text) {
  if (km::ui::text_label* l = label.get()) l->set_text(std::move(text));
}

// Class-wide fields of subsystems that may not be in this build (the tutorial's running flag)
// are read by name; an absent one reads as its default.
template <typename T>
T class_wide(std::string_view name, T def) {
  const auto v = km::static_fields::instance().get(name);
  if (!v) return def;
  if (const T* p = std::get_if<T>(&*v)) return *p;
  return def;
}

km::game_object* main_camera_object() {
  if (km::camera* c = km::camera::main()) return &c->owner();
  return eng().find_with_tag("MainCamera");
}

// Saturates instead of wrapping: a balance edited by hand near the limit must not turn negative.
void add_to_profile(std::string_view key, int amount) {
  km::pref_store& p = km::prefs();
  const std::int64_t sum = std::int64_t{p.get_int(key)} + amount;
  p.set_int(key, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}

// The share sheet's texts, the same as the menu's share button.
km::services::share_request share_text() {
  return {"Kestrelmoor", "Real awesome game",
          "Try this game as a challenge " + km::svc().config.values().links.own_store_page};
}

void open_link(const std::string& url, const char* what) {
  if (url.empty()) {
    km::log::info("no {} address is configured; nothing to open", what);
    return;
  }
  km::svc().opener.open(url);
}

// Interstitials are the ad object's business; with no ad object in the scene there is none.
void request_ad(const km::ref<km::game_object>& ads, INTERSTITIALTYPE kind) {
  if (km::game_object* a = ads.get()) request_interstitial(*a, static_cast<int>(kind), false);
}

}  // namespace

// [life]

InGameGUI::~InGameGUI() {
  // Normally on_destroy has done this; a HUD that never became active never registered.
  if (live_hud == this) {
    km::static_fields::instance().add(mode_field, &mode_without_hud);
    live_hud = nullptr;
  }
}

InGameGUI* InGameGUI::live() { return live_hud; }

void InGameGUI::register_mode_view() {
  if (live_hud == nullptr) km::static_fields::instance().add(mode_field, &mode_without_hud);
}

void InGameGUI::on_create() {
  Mode = 0;
  GameManager::game_over = false;
  player_health = 100;
  live_hud = this;
  km::static_fields::instance().add(mode_field, &Mode);

  // A sniper game is played holding the phone sideways, and aiming must not dim the screen.
  if (auto* in = km::service<km::input::input_system>()) {
    km::input::screen_settings& s = in->screen;
    s.sleep_timeout = km::input::screen_settings::never_sleep;
    s.orientation = km::input::screen_orientation::landscape_left;
  }

  say(enemies_killed_count, "0");
  if (km::game_object* m = eng().find_with_tag(tags::ingame_music))
    music_script = km::ref<ingame_music>(m->get_component<ingame_music>());
}

void InGameGUI::on_destroy() {
  if (live_hud != this) return;
  mode_without_hud = Mode;
  km::static_fields::instance().add(mode_field, &mode_without_hud);
  live_hud = nullptr;
}

void InGameGUI::on_start() {
  gameControllerScript = km::ref<Tavix::TVXGameController>(find_rail_controller());
  if (km::game_object* store = eng().find_with_tag(tags::store_item_controller))
    store_controller = km::ref<km::game_object>(store);
  level_no = GameManager::level_no;
  // total_level_rockets is the wave spawner's to set: it writes the level's own rockets when it
  // is made, before the stored ones join its shared allowance. Copying that allowance here would
  // count the stored rockets as the level's (or, with the spawner not made yet, take the last
  // level's figure).

  last_saved_missile_count = km::prefs().get_int(keys::saved_missiles, 0);
  can_fire = false;
  red_cross_hair = false;
  if (km::game_object* ads = eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);

  if (!km::prefs().has_key(keys::video_watched)) km::prefs().set_int(keys::video_watched, 0);

  update_soldier_killed();
  health_changes(0);
}

void InGameGUI::on_update() {
  if (auto* in = km::service<km::input::input_system>(); in && in->get_key_down("f")) DoShoot();
}

// [play]

void InGameGUI::update_soldier_killed() {
  const std::string kills = std::to_string(GameManager::heli_destroyed + GameManager::soldier_killed);
  say(enemies_killed_count, kills);
  say(game_end_enimies_killed_count, kills);
}

void InGameGUI::do_headshot_things(interactive_sound_player* sound_player) {
  show(headshot_obj, true);
  ++GameManager::headshot_count;
  if (sound_player) sound_player->play_head_shot();
}

void InGameGUI::show_miss_life(km::game_object* focus) {
  show(misslife_obj, true);
  if (focus) place_cross(*focus);
  start_routine("DoCrossWork", DoCrossWork(km::ref<km::game_object>(focus)));
}

km::routine InGameGUI::DoCrossWork(km::ref<km::game_object> focus) {
  // The cross follows the civilian every frame until the content hides the warning.
  for (;;) {
    co_await km::next_frame{};
    if (km::game_object* f = focus.get()) place_cross(*f);
    const km::game_object* warning = misslife_obj.get();
    if (!warning || !warning->active_in_hierarchy()) co_return;
  }
}

void InGameGUI::place_cross(const km::game_object& focus) {
  km::game_object* cross = cross_obj.get();
  const km::camera* cam = km::camera::main();
  if (!cross || !cam) return;
  const km::vec3 p = cam->world_to_screen_point(focus.tf().position());
  cross->tf().set_position(km::vec3(p.x, p.y, 0.0f));
}

void InGameGUI::health_changes(int overall_damage) {
  // A wave level has no rail player: its damage account ends the level at 100, so the bar
  // counts down from 100.
  int health = 100;
  int health_max = 100;
  if (const Tavix::TVXGameController* c = gameControllerScript.get()) {
    if (const Tavix::TVXPlayer* p = c->playerObject.get()) {
      health = p->health;
      health_max = p->healthMax;
    }
  }
  shield_value = 0;
  player_health = health - overall_damage;
  // Health above the maximum (armour) fills past 1, which draws as a full bar. A player whose
  // maximum is not known yet leaves the bar as it is rather than filling it with a division by 0.
  if (km::ui::image* bar = health_value_count.get(); bar && health_max > 0)
    bar->fill_amount = static_cast<float>(health - overall_damage) / static_cast<float>(health_max);
  if (player_health >= 101) {
    shield_value = player_health - 100;
    player_health = 100;
  } else if (player_health < 0) {
    player_health = 0;
  }
  if (shield_value >= 1) {
    show(armour_label, true);
    say(armour_value_count, std::to_string(shield_value));
  } else {
    show(armour_label, false);
  }
}

void InGameGUI::bullet_count_update(int ammo) { say(clipsize_count, std::to_string(ammo)); }

void InGameGUI::rocket_count_update(int rockets) {
  rocket_remaining = rockets;
  say(rocket_count, std::to_string(rockets));
}

void InGameGUI::set_items_gui_values(int air_strikes, int medic_packs, int shields) {
  total_air_strikes = air_strikes;
  total_medic_packs = medic_packs;
  total_shields = shields;
  say(air_strike_count, std::to_string(air_strikes));
  say(medi_kit_count, std::to_string(medic_packs));
}

void InGameGUI::refresh_values() {
  if (km::game_object* store = store_controller.get()) store->send_message("calculate_variable_values");
}

km::routine InGameGUI::permit_to_fire() {
  // Usually run by the level starter, which may outlive this HUD by a frame at a scene switch.
  const km::ref<InGameGUI> self(this);
  co_await km::wait_seconds{0.3f};
  if (InGameGUI* hud = self.get()) hud->can_fire = true;
}

void InGameGUI::StartMusicClick(int i) {
  if (ingame_music* m = music_script.get()) m->change_music(i);
}

bool InGameGUI::controller_ready(const char* what) {
  if (gameControllerScript) return true;
  if (!missing_controller_reported_) {
    missing_controller_reported_ = true;
    km::log::error("InGameGUI on \"{}\": {} needs the TVXGameController on the object tagged \"env\"; none was found",
                   owner().path(), what);
  }
  return false;
}

void InGameGUI::DoShoot() {
  if (controller_ready("the fire button")) gameControllerScript->DoShoot();
}

// [buttons]

void InGameGUI::click_sound() {
  if (km::game_object* cam = main_camera_object()) cam->send_message("play_click_sound");
}

void InGameGUI::paused_btn_pressed() {
  request_ad(ads_obj, INTERSTITIALTYPE::PauseInterstitial);
  StartMusicClick(2);
  show(pause_panel, true);
  eng().set_time_scale(0.0f);
  Mode = 1;
  click_sound();
}

void InGameGUI::resume_pressed() {
  StartMusicClick(1);
  eng().set_time_scale(1.0f);
  Mode = 0;
  show(pause_panel, false);
  click_sound();
}

void InGameGUI::restart_btn_pressed() {
  say(enemies_killed_count, "0");
  eng().set_time_scale(1.0f);
  tell_loading_screen("start_loading_loaded", {});
  click_sound();
}

void InGameGUI::home_btn_pressed() {
  eng().set_time_scale(1.0f);
  tell_loading_screen("start_loading", std::string("main_menu"));
  click_sound();
}

void InGameGUI::next_button_pressed() {
  eng().set_time_scale(1.0f);
  ++level_no;
  GameManager::level_no = level_no;
  // The menu opens on level selection, so the next level is one tap away.
  GameManager1::make_weapon_selection = true;
  tell_loading_screen("start_loading", std::string("main_menu"));
  click_sound();
}

// Leaving the level always goes through the loading screen, which is shown first: a hidden
// object receives no messages.
void InGameGUI::tell_loading_screen(std::string_view message, const km::message_arg& arg) {
  km::game_object* screen = loading_obj.get();
  if (!screen) {
    km::log::error("InGameGUI on \"{}\": loading_obj is not set, so \"{}\" cannot leave the level", owner().path(),
                   message);
    return;
  }
  screen->set_active(true);
  screen->send_message(message, arg);
}

void InGameGUI::buy_button_pressed() {
  show(store_panel, true);
  if (km::game_object* store = store_panel.get())
    store->send_message("set_prev_panel", km::ref<km::game_object>(level_fail_panel));
  show(level_fail_panel, false);
  click_sound();
}

// The store opens over the play HUD without pausing: the level goes on behind it.
void InGameGUI::open_store_over(km::ref<km::game_object>& return_to) {
  show(store_panel, true);
  if (km::game_object* store = store_panel.get()) store->send_message("set_prev_panel", return_to);
  show(return_to, false);
  StartMusicClick(2);
}

void InGameGUI::air_strike_pressed() {
  if (total_air_strikes <= 0) {
    open_store_over(ingame_penel);
    return;
  }
  if (class_wide<bool>("tutorials.is_tut_running", false) && km::prefs().get_int(keys::tutorials) == 7) {
    if (km::game_object* tut = eng().find_with_tag(tags::tut_manager)) tut->send_message("complete_tut_end");
  }
  if (km::game_object* store = store_controller.get()) store->send_message("bombard_enemies");
  if (km::game_object* cam = main_camera_object())
    cam->send_message("play_request_air_strike", {}, km::send_options::dont_require_receiver);
}

void InGameGUI::medi_kit_pressed() {
  if (total_medic_packs <= 0) {
    open_store_over(ingame_penel);
    return;
  }
  if (class_wide<bool>("tutorials.is_tut_running", false) && km::prefs().get_int(keys::tutorials) == 6) {
    if (km::game_object* tut = eng().find_with_tag(tags::tut_manager)) tut->send_message("medic_tut_end");
  }
  if (km::game_object* store = store_controller.get()) store->send_message("use_medic_kit");
}

void InGameGUI::rate_us_pressed() {
  open_link(km::svc().config.values().links.own_store_page, "rating page");
  click_sound();
}

void InGameGUI::open_more_games() { open_link(km::svc().config.values().links.more_games, "more-games"); }

void InGameGUI::facebook() { open_link(km::svc().config.values().links.social, "social page"); }

void InGameGUI::check_for_rockets() {
  km::pref_store& p = km::prefs();
  p.set_int(keys::saved_missiles, std::min(p.get_int(keys::saved_missiles, 0), rocket_remaining));
}

void InGameGUI::start_play() {
  eng().set_time_scale(1.0f);
  km::content::scene_loader* loader = km::service<km::content::scene_loader>();
  if (!loader) {
    km::log::error("InGameGUI on \"{}\": no scene loader is running, so the level cannot be loaded again",
                   owner().path());
    return;
  }
  loader->reload_active();
}

// [level end]

void InGameGUI::game_is_ended(bool status) {
  if (is_game_ended) return;  // the award is computed and stored once per level
  is_game_ended = true;
  game_status = status;
  calculate_scores();
  invoke("make_game_end_mode", 1.0f);
}

void InGameGUI::make_game_end_mode() { Mode = 2; }

void InGameGUI::calculate_scores() {
  StartMusicClick(3);
  soldier_killed = GameManager::soldier_killed;
  say(headshot_count, std::to_string(GameManager::headshot_count));
  infantry_units_killed = GameManager::humvee_destroyed;
  heli_destroyed = GameManager::heli_destroyed;

  const int per_soldier = eng().random().range(3, 6);  // 3, 4 or 5
  total_coins =
      per_soldier * soldier_killed + 10 * GameManager::headshot_count + 5 * (infantry_units_killed + heli_destroyed);

  km::game_object* voice = find_voice_object();
  if (game_status) {
    add_to_profile(keys::total_coins, total_coins);
    // Only a win at the frontier opens a level; replaying an older one unlocks nothing. Reaching
    // level 10 opens the second mission, which starts with three more air strikes.
    km::pref_store& p = km::prefs();
    const int unlocked = p.get_int(keys::levels_unlocked);
    if (level_no >= unlocked) {
      if (unlocked == 9) add_to_profile(keys::air_strike_count, 3);
      p.set_int(keys::levels_unlocked, unlocked + 1);
    }
    if (voice) voice->send_message("play_success");
    show(ingame_penel, false);
    show(pause_panel, false);
    show(scrath_panel, false);
    show(level_success_panel, true);
    say(game_end_total_coins, std::to_string(total_coins));
    show_accuracy();
    oprn_rate_check();
  } else {
    if (voice) voice->send_message("play_fail");
    show(ingame_penel, false);
    show(pause_panel, false);
    show(scrath_panel, false);
    show(level_fail_panel, true);
  }
  request_ad(ads_obj, INTERSTITIALTYPE::LevelEndInterstitial);
}

void InGameGUI::show_accuracy() {
  km::ui::text_label* label = game_end_accuracy_count.get();
  if (!label) return;
  const int fired = GameManager::total_bullets_fired;
  if (fired == 0) {
    // Nothing was counted (a wave level's rifle counts no shots): no accuracy to judge, so
    // "0 %" in the label's own colour rather than a red mark for shots never measured.
    label->set_text("0 %");
    return;
  }
  const float accuracy = static_cast<float>(GameManager::total_accurate_bullets) / static_cast<float>(fired) * 100.0f;
  const int shown = km::round_to_int(accuracy);
  label->set_text(std::to_string(shown) + " %");
  if (shown < 50) label->colour = km::color{1.0f, 0.0f, 0.0f, 1.0f};
}

void InGameGUI::oprn_rate_check() {
  const int answer = km::prefs().get_int(keys::yes_no_rate_us);
  if (answer == -1)
    show(rate_us_check_panel, true);
  else if (answer == 1)
    check_is_heyzap_avail();
}

void InGameGUI::yes_or_no(int answer) {
  if (answer == 1) {
    show(rate_us_check_panel, false);
    km::prefs().set_int(keys::yes_no_rate_us, 1);
    check_is_heyzap_avail();
  } else if (answer == 0) {
    show(rate_us_check_panel, false);
    km::prefs().set_int(keys::yes_no_rate_us, 0);
    // The rate-us checker of the outreach screens takes over here once it is part of the game.
  }
}

// The rate panel comes after the first level and then every fourth, until the player has rated.
void InGameGUI::check_is_heyzap_avail() {
  const int pressed = km::prefs().get_int(keys::rate_us_pressed, 0);
  const int level = GameManager::level_no;
  if (pressed == 0 && level == 1) {
    show(rate_us_panel, true);
  } else if (pressed != 0 || (level & 3) != 0) {
    show(rate_us_panel, false);
    show(share_us_panel, false);
  } else {
    show(rate_us_panel, true);
  }
}

// [rewards]

void InGameGUI::reward_video_add_coins() {
  add_to_profile(keys::total_coins, total_coins);
  show(doubled_panel, true);
  total_coins *= 2;
  say(double_coins_text, std::to_string(total_coins));
  say(game_end_total_coins, std::to_string(total_coins));
}

void InGameGUI::share_game() {
  km::prefs().set_int(keys::share_us_propmt, 1);
  km::svc().share.share(share_text());
  share_add_coins();
}

void InGameGUI::share_add_coins() {
  add_to_profile(keys::total_coins, 100);
  total_coins += 100;
  say(game_end_total_coins, std::to_string(total_coins));
  show(share_us_panel, false);
  show(share_added_coins, true);
}

void InGameGUI::simple_share() { km::svc().share.share(share_text()); }

void InGameGUI::share_close_btn() { show(share_us_panel, false); }

void InGameGUI::ok_pressed_doubled() { show(doubled_panel, false); }

void InGameGUI::ok_pressed_share_added_coins() {
  show(share_us_panel, false);
  show(share_added_coins, false);
}

}  // namespace kestrelmoor
