// A label that shows one of the player's totals: coins, medic kits or air strikes (stars has
// no total and shows 0). Screens that change a total refresh every such label with
// refresh_show_values().
#pragma once

#include "platform/core/component.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

enum class value_type { coins = 0, stars = 1, medic = 2, airstrike = 3 };

class show_values : public km::behaviour {
  KM_COMPONENT(show_values, km::behaviour)
 public:
  value_type type = value_type::coins;
  km::ref<km::ui::text_label> text;
  // Run time: the totals last read.
  int coins_count = 0;
  int medic = 0;
  int airstrike = 0;
  int total_str = 0;  // what stars shows; nothing sets it

  void on_create() override;
  void on_enable() override;
  void on_start() override;

  // Writes the total `type` names into `text`; an unknown type writes nothing.
  void show();
  // Reads the medic kits, the air strikes and the coins, in this order, into the one label:
  // it ends showing the coins.
  void show_all_values();

 private:
  void write(int value);
  bool missing_label_reported_ = false;
};

// Calls show() on every show_values of the loaded scenes; after any change of the coins, the
// medic kits or the air strikes.
void refresh_show_values();

}  // namespace kestrelmoor
