/*
 * Runs the menu as a set of panels: a button handler typically hides one, shows another and
 * clicks. on_start publishes the saved volumes, makes sure progress exists and picks the opening
 * panel. From there a mission button sets the static mission number, a level button combines it
 * with its own number into GameManager::level_no, and confirming leads on to weapon selection. The
 * coin and store panels cover whatever was showing and are told which panel that was.
 * Interstitials go through ads_obj and are dropped when it is empty.
 */
#include "frontend/main_menu_1.h"
#include "frontend/settings.h"

#include <string>

#include "frontend/game_manager1.h"
#include "frontend/level_catalogue.h"
#include "frontend/lookups.h"
#include "frontend/preloadingscene.h"
#include "frontend/profile_keys.h"
#include "frontend/profile_limits.h"
#include "frontend/show_values.h"
#include "level/game_manager.h"
#include "level/level_seams.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"
#include "platform/ui/text_label.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace keys = profile_keys;

// Counted from 0 and static, so the chosen mission outlasts this menu object;
// level_selection_locking reads it whenever the level list is enabled.
int main_menu_1::mission_no = 0;

namespace {

// The interstitial placements the menu shows.
constexpr int settings_interstitial = static_cast<int>(INTERSTITIALTYPE::SettingsInterstitial);
constexpr int exit_interstitial = static_cast<int>(INTERSTITIALTYPE::ExitInterstitial);

// An empty reference counts as inactive, so hand_over_to passes over panels that are not wired up.
bool is_active(const km::ref<km::game_object>& o) {
  const km::game_object* g = o.get();
  return g != nullptr && g->active_self();
}

// An empty address is a normal configuration: it is logged under the name in `what` and nothing
// opens.
void open_link(const std::string& url, const char* what) {
  if (url.empty()) {
    km::log::info("no {} address is configured; nothing to open", what);
    return;
  }
  km::svc().opener.open(url);
}

}  // namespace

void main_menu_1::register_statics() { km::static_fields::instance().add("main_menu_1.mission_no", &mission_no); }

// ---------------------------------------------------------------- [life]

void main_menu_1::on_create() {
  // The level road's entries are bodies on the 2D physics layer; they must not fall.
  if (km::physics2d::physics2d_system* p = km::service<km::physics2d::physics2d_system>())
    p->set_gravity(km::vec2(0.0f));
}

// The order matters for a new profile: the unlock count is written before it is read back, and the
// opening panel is chosen last.
void main_menu_1::on_start() {
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
  km::pref_store& p = km::prefs();
  // Published as statics because levels read these volumes without having the menu loaded.
  GameManager1::sound_volume = audible_volume(keys::sound, p.get_float(keys::sound_value));
  GameManager1::music_volume = audible_volume(keys::music, p.get_float(keys::music_value));
  show(level_selection_play, false);
  if (!p.has_key(keys::levels_unlocked)) p.set_int(keys::levels_unlocked, 1);
  levels_unlocked = usable_levels_unlocked();
  if (GameManager1::make_weapon_selection) {
    // The request is used up here; left set, it would send later visits to the menu straight to
    // level selection too.
    GameManager1::make_weapon_selection = false;
    show(main_menu_panel, false);
    show(level_selection_panel, true);
  } else if (p.get_string(keys::which_country) != "Pakistan" || preloadingscene::ignore_country) {
    // Reached for other countries, or for any country when ignore_country is set. Otherwise
    // neither the languages panel nor the main menu is touched, and both stay as the scene has
    // them.
    if (!p.has_key(keys::language_selected)) p.set_int(keys::language_selected, 1);
    show(languages_panel, false);
    show(main_menu_panel, true);
  }
  if (km::input::input_system* inp = km::service<km::input::input_system>()) {
    km::input::input_system& in = *inp;
    in.screen.sleep_timeout = km::input::screen_settings::never_sleep;
    in.screen.orientation = km::input::screen_orientation::landscape_left;
  }
}

// ---------------------------------------------------------------- [panels]

void main_menu_1::play_btn_presssed() {
  // 0 means no level has been chosen yet, so Play proposes the highest open one. A level picked
  // earlier is kept.
  if (GameManager::level_no == 0) {
    GameManager::level_no = open_levels();
    level_no = GameManager::level_no;
  }
  show(main_menu_panel, false);
  show(level_selection_panel, true);
  click();
}

void main_menu_1::weapon_btn_presssed() {
  show(main_menu_panel, false);
  show(Weapon_Selection, true);
  click();
}

void main_menu_1::setting_btn_pressed() {
  show(main_menu_panel, false);
  show(setting_menu_panel, true);
  click();
  // The ad is requested after the switch, so the settings panel is already in place behind it.
  show_ad_with_date_checker(settings_interstitial);
}

void main_menu_1::back_of_level_selection_pressed() {
  show(level_selection_panel, false);
  show(main_menu_panel, true);
  click();
}

void main_menu_1::back_of_setting_pressed() {
  show(setting_menu_panel, false);
  show(main_menu_panel, true);
  click();
}

void main_menu_1::language_change() {
  show(languages_panel, true);
  show(main_menu_panel, false);
  click();
}

void main_menu_1::language_selection_panel(int lang_id) {
  km::prefs().set_int(keys::language_selected, lang_id);
  // The labels translate themselves again once the language table is reloaded.
  km::ui::text_provider_changed();
  show(languages_panel, false);
  show(main_menu_panel, true);
  click();
}

// The coin panel is sent its own "ok_pressed" only while it is really visible, so closing a reward
// elsewhere in the menu does not trigger it.
void main_menu_1::close_reward_panel() {
  show(reward_panel, false);
  if (km::game_object* nec = nec_panel.get(); nec != nullptr && nec->active_in_hierarchy())
    nec->send_message("ok_pressed", {}, km::send_options::dont_require_receiver);
}

// Hides every listed panel that is showing and tells the panel tagged `tag` where to go back to.
void main_menu_1::hand_over_to(std::string_view tag, const km::ref<km::game_object>* const* panels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const km::ref<km::game_object>& panel = *panels[i];
    if (!is_active(panel)) continue;
    // The message goes out before the panel is hidden. Should several panels be showing, the
    // target gets one message for each, in list order, and the last one sent is the last it hears.
    if (km::game_object* to = km::eng().find_with_tag(tag)) to->send_message("set_prev_panel", panel);
    show(panel, false);
  }
}

void main_menu_1::open_nec_panel() {
  show(nec_panel, true);
  // nec_panel is left out of its own list: it has just been shown, and hand_over_to would hide it
  // again. The store is included, so opening this panel from the store names the store as the way
  // back.
  const km::ref<km::game_object>* const panels[] = {&main_menu_panel, &setting_menu_panel,    &Weapon_Selection,
                                                    &Weapon_upgarde,  &level_selection_panel, &mstore};
  hand_over_to(tags::nec, panels, std::size(panels));
}

void main_menu_1::open_store_panel() {
  show(mstore, true);
  // The mirror of open_nec_panel: here the coin panel may be the way back, and mstore is the one
  // left out.
  const km::ref<km::game_object>* const panels[] = {&main_menu_panel, &setting_menu_panel,    &Weapon_Selection,
                                                    &Weapon_upgarde,  &level_selection_panel, &nec_panel};
  hand_over_to(tags::store, panels, std::size(panels));
}

// ---------------------------------------------------------------- [levels]

void main_menu_1::mission_btn_pressed(int mission_no1) {
  // Must be set before the level list is shown, because the list reads it while it is being
  // enabled.
  mission_no = mission_no1;
  show(main_menu_panel, false);
  // Shown again so that the level list of the new mission is drawn afresh.
  show(level_selection_panel, false);
  show(level_selection_panel, true);
  click();
}

void main_menu_1::level_btn_pressed(int level_no_pressed) {
  // Buttons count from 1 and missions from 0: with ten levels to a mission, button 3 of mission 1
  // is level 13.
  level_no = level_no_pressed + levels_in_mission * mission_no;
  // The static copy is what play_btn_presssed checks, so a later Play keeps this level instead of
  // proposing the newest.
  GameManager::level_no = level_no;
  if (km::ui::text_label* l = chosen_level_label.get()) l->set_text("LEVEL " + std::to_string(level_no));
  show(level_selection_play, true);
  click();
}

void main_menu_1::play_button_level_pressed() {
  // The confirmation lies inside level selection: closed now, it does not cover the road when
  // the player comes back from the weapons to choose another level.
  show(level_selection_play, false);
  // No level is loaded here; the choice waits in GameManager::level_no while the player picks a
  // weapon.
  show(level_selection_panel, false);
  show(Weapon_Selection, true);
}

// ---------------------------------------------------------------- [exit]

void main_menu_1::exit_rate() {
  // The stored answer decides: -1 asks whether to rate, 1 opens the rating panel without quitting,
  // and anything else quits. `once` limits the question, so a second try with -1 still stored
  // quits as well.
  const int rate = km::prefs().get_int(keys::yes_no_rate_us);
  if (!once && rate == -1) {
    show(want_to_rate, true);
    once = true;
    show_ad_with_date_checker(exit_interstitial);
  } else if (rate != 1) {
    show_ad_with_date_checker(exit_interstitial);
    quit();
  } else {
    show(rate_us_panel, true);
    show_ad_with_date_checker(exit_interstitial);
  }
}

// The answer is stored for exit_rate: after 1 it goes straight to the rating panel, after 0 it
// quits without asking. Values other than 0 and 1 change nothing, and the question stays open.
void main_menu_1::yes_or_no(int temp) {
  if (temp == 1) {
    show(want_to_rate, false);
    km::prefs().set_int(keys::yes_no_rate_us, 1);
    show(rate_us_panel, true);
  } else if (temp == 0) {
    show(want_to_rate, false);
    km::prefs().set_int(keys::yes_no_rate_us, 0);
    quit();
  }
}

// Only opens the share panel; leaving the game goes through exit_rate, yes_or_no or
// close_main_menu_pressed.
void main_menu_1::exit() {
  show(share_panel, true);
  click();
}

void main_menu_1::close_main_menu_pressed() {
  show_ad_with_date_checker(exit_interstitial);
  quit();
}

// Quitting is the window's close: the session's loop ends after this frame.
void main_menu_1::quit() {
  km::log::info("main_menu_1: quit");
  km::input::input_system* in = km::service<km::input::input_system>();
  // The quit event travels through the input system, so without one the request ends here, after
  // the log line.
  if (!in) return;
  km::input::event e;
  e.type = km::input::event::kind::quit;
  in->inject(e);
}

// ---------------------------------------------------------------- [links]

void main_menu_1::rate_us_btn_pressed() {
  open_link(km::svc().config.values().links.own_store_page, "rating page");
  click();
}

void main_menu_1::more_game_pressed() {
  open_link(km::svc().config.values().links.maker_store_page, "maker's store page");
  click();
}

void main_menu_1::open_more_games1() { open_link(km::svc().config.values().links.more_games, "more-games"); }

void main_menu_1::privacy_btn() { open_link(km::svc().config.values().links.privacy, "privacy page"); }

void main_menu_1::fb_link() { open_link(km::svc().config.values().links.social, "social page"); }

void main_menu_1::share_game() {
  km::svc().share.share({"Kestrelmoor", "Real awesome game",
                         "Try this game as a challenge " + km::svc().config.values().links.own_store_page});
}

// The two variants differ only in the last argument passed on with the request; `type` is an
// INTERSTITIALTYPE value as an int.
void main_menu_1::show_ad_with_date_checker(int type) {
  if (km::game_object* ads = ads_obj.get()) request_interstitial(*ads, type, true);
}

void main_menu_1::show_ad_without_date_checker(int type) {
  if (km::game_object* ads = ads_obj.get()) request_interstitial(*ads, type, false);
}

// Fills in defaults for a profile without touching what it already holds, so running it again
// changes no saved value. A key counts as present whatever its value, so a player who has spent
// down to 0 coins is not given 10 again.
void main_menu_1::set_player_prefs() {
  km::pref_store& p = km::prefs();
  auto int_if_missing = [&](std::string_view k, int v) {
    if (!p.has_key(k)) p.set_int(k, v);
  };
  auto float_if_missing = [&](std::string_view k, float v) {
    if (!p.has_key(k)) p.set_float(k, v);
  };
  if (!p.has_key(keys::which_country)) p.set_string(keys::which_country, "");
  int_if_missing(keys::consent_taken_or_not, 1);
  float_if_missing(keys::fake_loading_time_factor, 6.0f);
  int_if_missing(keys::total_coins, 10);
  float_if_missing(keys::sen_value, 0.5f);
  int_if_missing(keys::air_strike_count, 2);
  int_if_missing(keys::medic_pack_count, 2);
  int_if_missing(keys::armour_selected, -1);
  int_if_missing(keys::armour_equipped, 0);
  int_if_missing(keys::rate_us_pressed, 0);
  float_if_missing(keys::music_value, 1.0f);
  float_if_missing(keys::sound_value, 1.0f);
  // Comes last so that the refresh follows all the defaults written above.
  refresh_show_values();
}

}  // namespace kestrelmoor
