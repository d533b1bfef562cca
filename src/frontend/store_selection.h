// The consumables store, in the menu and in a level (where it pauses the game while it is
// open): offers bought with coins (`purchase_meta` on each offer button: pack size and price),
// item pages with tab markers, and the way back to the panel the player came from
// ("set_prev_panel"). Too few coins opens the not-enough-coins panel (`nec_selection`), which
// later returns the player to where he was. `store_item_open` shows the item page of the
// selected weapon.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace km::ui {
class text_label;
}

namespace kestrelmoor {

class store_selection : public km::behaviour {
  KM_COMPONENT(store_selection, km::behaviour)
 public:
  km::ref<km::game_object> nec_panel;
  bool is_game_play = false;  // run time: the store is inside a level
  int total_coins = 0, total_medi_pack = 0, total_air_strike_pack = 0, total_rocket_pack = 0;  // run time
  km::ref<km::game_object> ads_obj;                                                            // run time
  km::ref<km::game_object> prev_panel;  // run time: shown again when the store closes
  std::vector<km::ref<km::game_object>> store_item = std::vector<km::ref<km::game_object>>(3);
  std::vector<km::ref<km::game_object>> store_item_button = std::vector<km::ref<km::game_object>>(3);
  int panel_to_activate = 0;

  void on_start() override;
  void on_enable() override;
  void on_disable() override;

  void buy_medic_pack(km::game_object* obj_clicked);
  void buy_air_strike_pack(km::game_object* obj_clicked);
  void buy_rocket_pack(km::game_object* obj_clicked);
  void back_pressed();
  void get_count_of_items();
  void show_values_function();
  void set_prev_panel(km::game_object* obj);
  void prev_panel_store(km::game_object* obj);
  void button_item_clicked(int no);
  void open_store_panel_no(int temp);

 private:
  void buy(km::game_object* obj_clicked, std::string_view key, int last_count);
  void show_only(int page, int marker);
};

class purchase_meta : public km::behaviour {
  KM_COMPONENT(purchase_meta, km::behaviour)
 public:
  km::ref<km::ui::text_label> text_label;
  int number_of_items = 0;  // pack size
  int price = 0;            // coins
  void on_start() override;
};

class nec_selection : public km::behaviour {
  KM_COMPONENT(nec_selection, km::behaviour)
 public:
  km::ref<km::game_object> prev_panel;
  km::ref<km::game_object> ads_obj;  // run time
  km::ref<km::game_object> main_menu_panel;

  void on_start() override;
  void set_prev_panel(km::game_object* setter_obj);
  void ok_pressed();
};

class store_item_open : public km::behaviour {
  KM_COMPONENT(store_item_open, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> items = std::vector<km::ref<km::game_object>>(3);
  std::vector<km::ref<km::game_object>> items_upgrade = std::vector<km::ref<km::game_object>>(3);

  void on_start() override;
  void item_clicked(int no);
};

}  // namespace kestrelmoor
