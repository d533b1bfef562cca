// The weapon selection panel of the main menu: one card per rifle, browsed with arrows, bought
// with coins, equipped, and handed to the level through game_data (the selected weapon's number
// in the profile, its three upgrade levels in game_data's fields) before the loading screen
// opens the level scene. Weapon numbers start at 1; entry 0 of `guns` is not used.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class weapon_selection : public km::behaviour {
  KM_COMPONENT(weapon_selection, km::behaviour)
 public:
  km::ref<km::game_object> loading_panel;  // the loading screen
  km::ref<km::game_object> main_menu;      // the panel "back" returns to
  int total_weapons = 4;                   // set when created: the last weapon number
  int current_weapon = 0;                  // run time: the weapon on display
  std::vector<km::ref<km::game_object>> guns;
  km::ref<km::game_object> not_enough_coinobj;
  km::ref<km::game_object> character_upgrade_panel;
  km::ref<km::game_object> ads_obj;  // run time

  void on_create() override;
  void on_enable() override;

  void show_total_coins();
  void activate_weapon();
  void set_game_data_values();
  void disable_all();
  void select_btn(int no);
  void next_weapon_btn_click(int wep_no);
  void next_weapon_btn_click_2();
  void prev_weapon_btn_click();
  // `coins_req` is the card's price label (or an object holding one).
  void buy_weapon(km::game_object* coins_req);
  void next_pressed();
  void back_pressed();
  void rate_us_pressed();
  void upgrade_character(int num);

  // Whether weapon `n` is owned ("weapons_unlocked_"n not 0).
  static bool owned(int n);

 private:
  void show_card(int n, bool on);
  // set_game_data_values without storing a selection that fell back.
  void hand_over();
  // The stored upgrade level of one stat of weapon n, clamped to what its upgrade row allows.
  int stat_level(int n, std::string_view stat) const;
  // The selection stored in the profile was out of range and is shown as weapon 1; it is kept
  // as it is until the player chooses.
  bool selection_fell_back_ = false;
};

}  // namespace kestrelmoor
