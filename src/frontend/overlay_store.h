// The older store the level HUD can draw in immediate mode: medic kits and air strikes in packs
// (and armour, in `store`; `store1` sells no armour), laid out on a design resolution and drawn
// every overlay redraw while it is selected. Too few coins shows a prompt with an OK button.
#pragma once

#include <vector>

#include "platform/overlay/overlay.h"

namespace kestrelmoor {

class store : public km::overlay::overlay_behaviour {
  KM_COMPONENT(store, km::overlay::overlay_behaviour)
 public:
  float native_width = 1280.0f;  // design pixels
  float native_height = 720.0f;
  bool is_store_selected = true;
  bool show_not_enough_propmt = false;  // run time
  std::vector<int> medi_prices;         // coins, one per offer
  std::vector<int> medi_pack_deal;      // kits per offer
  std::vector<int> air_strike_prices;
  std::vector<int> air_strike_pack_deal;
  int armour_price = 0;

  void on_create() override;
  void on_overlay(km::overlay::gui& g) override;

  // The offers, by index (what the buttons call).
  void buy_medic(int offer);
  void buy_air_strike(int offer);
  void buy_armour();
  void play();

 protected:
  virtual bool sells_armour() const { return true; }
  virtual void write_first_values();

 private:
  void buy_pack(int price, int deal, std::string_view key);
};

class store1 : public store {
  KM_COMPONENT(store1, store)
 protected:
  bool sells_armour() const override { return false; }
  void write_first_values() override;
};

}  // namespace kestrelmoor
