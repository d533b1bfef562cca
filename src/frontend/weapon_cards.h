// A weapon card of the selection panel (`guns`): its locked look (price and buy button) or its
// owned look, by the weapon's "weapons_unlocked_" key; and the card's equip button
// (`equip_weapon_buttons`), which shows "equipped" on the selected weapon's card.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kestrelmoor {

class guns : public km::behaviour {
  KM_COMPONENT(guns, km::behaviour)
 public:
  int this_weapon_no = 1;
  km::ref<km::game_object> locked_obj;
  km::ref<km::game_object> unlocked_obj;
  std::string weapon_string;  // run time: the number as text

  // Weapon 1 is owned from the start, every other weapon locked.
  void on_create() override;
  void on_enable() override;
};

class equip_weapon_buttons : public km::behaviour {
  KM_COMPONENT(equip_weapon_buttons, km::behaviour)
 public:
  km::ref<km::game_object> equip_btn_obj;
  km::ref<km::game_object> equiped_btn_obj;
  int my_weapon_no = -1;  // run time: this card's weapon
  int weapon_no = 0;      // run time: the selected weapon

  void on_start() override;
  void on_enable() override;
  void btn_equip();

 private:
  void evaluate();
};

}  // namespace kestrelmoor
