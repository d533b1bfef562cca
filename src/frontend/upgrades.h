// The weapon upgrade panel (`weapons_upgrade`, one page per weapon), its rows (`inventory`: one
// stat of one weapon, bought level by level with coins), the clip-size strip of blips
// (`clip_size_controller`, a display), and the zoom label (`test`: "10X" at zoom level 1).
// Levels live under "weapon_"n"_"stat; a row's prices and highest level are content.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/overlay/overlay.h"

namespace km::ui {
class image;
class text_label;
}  // namespace km::ui

namespace kestrelmoor {

class weapons_upgrade : public km::behaviour {
  KM_COMPONENT(weapons_upgrade, km::behaviour)
 public:
  int current_weapon = 0;                      // run time
  std::vector<km::ref<km::game_object>> guns;  // one page per weapon number; entry 0 unused
  km::ref<km::game_object> weapons_selection_panel;

  void on_enable() override;
  void show_total_coins();
  void activate_weapon(int num);
  void disable_all();
  void back_pressed();
};

class inventory : public km::behaviour {
  KM_COMPONENT(inventory, km::behaviour)
 public:
  std::string inventory_name;  // "clipsize", "damage" or "zoom"
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  km::ref<km::ui::text_label> upgrade_price_text;  // the next level's price, read back as the price
  km::ref<km::game_object> upgrade_btn;
  km::ref<km::game_object> not_enough_coinobj;
  km::ref<km::game_object> weapon_upgrade;  // the panel the not-enough-coins panel returns to
  km::ref<km::ui::image> bar_image;         // fill amount: level x 0.2
  std::vector<int> upgrade_prices;          // by level; at least final_value + 1 entries
  std::string weapon_name;                  // run time: the row's key
  int next_invent_no = 0;                   // run time: the level the next purchase sets

  void on_create() override;
  void on_enable() override;
  void fill_bar();
  void upgrade_pressed();

 private:
  bool short_prices_reported_ = false;
};

class clip_size_controller : public km::behaviour {
  KM_COMPONENT(clip_size_controller, km::behaviour)
 public:
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  km::ref<km::ui::text_label> upgrade_price_text;
  km::ref<km::game_object> upgrade_btn;
  std::vector<km::ref<km::game_object>> blips;  // by level; entry 0 unused
  std::vector<int> upgrade_prices;
  std::string weapon_name;  // run time: the weapon number as text

  void on_create() override;
  void on_enable() override;
};

// A developer overlay of the weapon scenes: logs what game_data holds and offers three buttons
// that show the selection menu and switch between the developer scenes.
class test_weapon_selection : public km::overlay::overlay_behaviour {
  KM_COMPONENT(test_weapon_selection, km::overlay::overlay_behaviour)
 public:
  km::ref<km::game_object> weapon_sel_menu;
  void on_start() override;
  void on_overlay(km::overlay::gui& g) override;
};

class test : public km::behaviour {
  KM_COMPONENT(test, km::behaviour)
 public:
  km::ref<km::ui::text_label> zoom_level_text;
  void on_start() override;
};

}  // namespace kestrelmoor
