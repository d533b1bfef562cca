// The main menu scene's screen keeper: which panel shows (main menu, level selection, settings,
// weapons, upgrades, store, not-enough-coins, languages, exit prompt, rating, sharing, reward),
// every menu button, and the chosen level number, handed to the level scene through the
// level-wide GameManager.level_no (button number + 10 x mission index).
//
// Index of main_menu_1.cpp: [life] creation and the first frame, [panels] switching,
// [levels] mission and level choice, [exit] the exit prompt, [links] pages, sharing and ads.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class main_menu_1 : public km::behaviour {
  KM_COMPONENT(main_menu_1, km::behaviour)
 public:
  static constexpr int levels_in_mission = 10;

  km::ref<km::game_object> want_to_rate;          // the exit prompt's "do you want to rate us?"
  static int mission_no;                          // the mission chosen, from 0; kept across scenes
  km::ref<km::game_object> level_selection_play;  // the confirmation that plays the chosen level
  km::ref<km::game_object> nec_panel, mstore;
  km::ref<km::game_object> level_selection_panel, setting_menu_panel, main_menu_panel;
  km::ref<km::game_object> Weapon_Selection, Weapon_upgarde;
  km::ref<km::game_object> rate_us_panel;
  km::ref<km::game_object> languages_panel, share_panel, reward_panel;
  km::ref<km::ui::text_label> chosen_level_label;  // the confirmation's "LEVEL N"
  int level_no = 0;                                // the last level number chosen here
  int levels_unlocked = 1;                         // "levels_unlocked" as this visit found it
  km::ref<km::game_object> ads_obj;                // internal: the object tagged "ads_obj"
  bool once = false;                               // internal: the exit prompt asked its question this visit

  void on_create() override;
  void on_start() override;

  // [panels]
  void play_btn_presssed();
  void weapon_btn_presssed();
  void setting_btn_pressed();
  void back_of_level_selection_pressed();
  void back_of_setting_pressed();
  void language_change();
  void language_selection_panel(int lang_id);
  void close_reward_panel();
  void open_nec_panel();
  void open_store_panel();

  // [levels]
  void mission_btn_pressed(int mission_no1);
  void level_btn_pressed(int level_no_pressed);
  void play_button_level_pressed();

  // [exit]
  void exit_rate();
  void yes_or_no(int temp);
  void exit();
  void close_main_menu_pressed();

  // [links]
  void rate_us_btn_pressed();
  void more_game_pressed();
  void open_more_games1();
  void privacy_btn();
  void fb_link();
  void share_game();
  // type: the interstitial's number (settings 0, exit 1, level start 2, pause 3, level end 4,
  // simple 5).
  void show_ad_with_date_checker(int type);
  void show_ad_without_date_checker(int type);

  // A second set of first values that only content can ask for; the boot's set runs first, so
  // it fills only the keys the boot does not write.
  void set_player_prefs();

  static void register_statics();

 private:
  void hand_over_to(std::string_view tag, const km::ref<km::game_object>* const* panels, std::size_t count);
  void quit();
};

}  // namespace kestrelmoor
