/*
 * Swaps the objects of a weapon card: the locked or unlocked look follows the stored ownership
 * key, the equip button follows the selected weapon number.
 */
#include "frontend/weapon_cards.h"

#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "frontend/weapon_selection.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

void guns::on_create() {
  weapon_string = std::to_string(this_weapon_no);
  km::pref_store& p = km::prefs();
  const std::string key = profile_keys::weapons_unlocked(this_weapon_no);
  // Written only while the key is missing, so a weapon bought earlier stays owned.
  if (!p.has_key(key)) p.set_int(key, this_weapon_no == 1 ? 1 : 0);
}

void guns::on_enable() {
  const bool owned = km::prefs().get_int(profile_keys::weapons_unlocked(this_weapon_no)) != 0;
  show_object(locked_obj, !owned);
  show_object(unlocked_obj, owned);
}

void equip_weapon_buttons::on_start() { evaluate(); }

void equip_weapon_buttons::on_enable() { evaluate(); }

void equip_weapon_buttons::evaluate() {
  weapon_no = game_data::Instance()->ist_weapon_no();
  // Without a guns component on the same object the number stays as it was, -1 at first.
  if (const guns* card = owner().get_component<guns>()) my_weapon_no = card->this_weapon_no;
  const bool equipped = weapon_no == my_weapon_no;
  show_object(equiped_btn_obj, equipped);
  show_object(equip_btn_obj, !equipped);
}

void equip_weapon_buttons::btn_equip() {
  // What gets stored comes from the weapon the panel displays, not from my_weapon_no; evaluate()
  // follows so that it compares with the new selection.
  if (weapon_selection* panel = km::eng().find_object_of_type<weapon_selection>())
    panel->owner().send_message("set_game_data_values");
  evaluate();
  click_sound();
}

}  // namespace kestrelmoor
