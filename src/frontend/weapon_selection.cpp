/*
 * Shows one weapon card at a time and turns the player's choice into what the level reads.
 * Browsing changes only current_weapon; hand_over() writes the selected number and the three stat
 * levels, when the panel is enabled and on select, equip and next. A purchase stores the new
 * selection itself and then redraws the cards from it. selection_fell_back_ is set by
 * activate_weapon() and makes hand_over() leave the stored number alone.
 */
#include "frontend/weapon_selection.h"

#include <climits>
#include <string>

#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "frontend/show_values.h"
#include "frontend/upgrades.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"
#include "platform/ui/text_label.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace keys = profile_keys;

bool weapon_selection::owned(int n) { return km::prefs().get_int(keys::weapons_unlocked(n)) != 0; }

void weapon_selection::on_create() {
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
  total_weapons = static_cast<int>(guns.size()) - 1;
}

// activate_weapon() has to run before hand_over(), which reads the current_weapon and the fallback
// flag it sets.
void weapon_selection::on_enable() {
  show_total_coins();
  activate_weapon();
  hand_over();
}

void weapon_selection::show_total_coins() { refresh_show_values(); }

void weapon_selection::show_card(int n, bool on) {
  if (n >= 0 && n < static_cast<int>(guns.size())) show_object(guns[static_cast<std::size_t>(n)], on);
}

// With five entries in guns, 1 to 4 are valid; a stored 5 is logged and shown as 1, while 0 falls
// back without a log line.
void weapon_selection::activate_weapon() {
  int a = game_data::Instance()->ist_weapon_no();
  selection_fell_back_ = false;
  // A number below 1 names no card either; it falls back like one past the last.
  if (a <= 0 || a >= static_cast<int>(guns.size())) {
    if (a != 0) km::log::info("guns number is wrongly selected");
    selection_fell_back_ = true;
    a = 1;
  }
  for (int i = 1; i < static_cast<int>(guns.size()); ++i) show_card(i, i == a);
  current_weapon = a;
}

int weapon_selection::stat_level(int n, std::string_view stat) const {
  const std::string key = keys::weapon_stat(n, stat);
  const int stored = km::prefs().get_int(key, 0);
  // With no matching upgrade row the range stays 0 to INT_MAX; if several rows match, the last one
  // sets the limits.
  int low = 0;
  int high = INT_MAX;
  if (km::game_object* panel = character_upgrade_panel.get()) {
    for (const inventory* row : panel->get_components_in_children<inventory>(true))
      if (row->weapon_number == n && row->inventory_name == stat) {
        low = row->initial_value;
        high = row->final_value;
      }
  }
  return usable_int(key, stored, low, high);
}

// Called by name (the equip button) or by a press: the player chose, so his choice is stored.
void weapon_selection::set_game_data_values() {
  // Cleared first, because hand_over() does not store weapon 1 while the flag is set.
  selection_fell_back_ = false;
  hand_over();
}

void weapon_selection::hand_over() {
  // Only an owned rifle goes into a level: a locked card on display (browsed to, not bought)
  // hands over the rifle the player has selected, or weapon 1.
  int n = current_weapon;
  // With locked weapon 3 on display and owned weapon 2 selected, n becomes 2; current_weapon stays
  // 3, so the card on show does not change.
  if (!owned(n)) {
    const int selected = game_data::Instance()->ist_weapon_no();
    n = selected >= 1 && selected < static_cast<int>(guns.size()) && owned(selected) ? selected : 1;
  }
  game_data* data = game_data::Instance();
  // A stored selection that names no rifle is shown and used as weapon 1 but kept until the
  // player chooses one.
  if (!(selection_fell_back_ && n == 1)) data->set_ist_weapon_no(n);
  // Read only after n is settled, so the levels belong to the rifle handed over and not to a
  // locked one on display.
  data->ist_clip_size = stat_level(n, keys::stat_clipsize);
  data->ist_damage = stat_level(n, keys::stat_damage);
  data->zoom = stat_level(n, keys::stat_zoom);
}

void weapon_selection::disable_all() {
  for (int i = 1; i < static_cast<int>(guns.size()); ++i) show_card(i, false);
}

// Does not check the number or switch cards; hand_over() replaces a weapon that is not owned.
void weapon_selection::select_btn(int no) {
  current_weapon = no;
  set_game_data_values();
}

void weapon_selection::next_weapon_btn_click(int wep_no) {
  // The old card is hidden before current_weapon changes, since afterwards its number is lost.
  show_card(current_weapon, false);
  if (wep_no > total_weapons || wep_no < 1) wep_no = 1;
  current_weapon = wep_no;
  show_card(current_weapon, true);
  click_sound();
}

void weapon_selection::next_weapon_btn_click_2() {
  show_card(current_weapon, false);
  // Wraps at the end: with four weapons, 3 leads to 4 and 4 to 1.
  current_weapon = current_weapon >= total_weapons ? 1 : current_weapon + 1;
  show_card(current_weapon, true);
  click_sound();
}

void weapon_selection::prev_weapon_btn_click() {
  show_card(current_weapon, false);
  current_weapon = current_weapon <= 1 ? total_weapons : current_weapon - 1;
  show_card(current_weapon, true);
  click_sound();
}

// The label's text is the price charged, and the weapon sold is current_weapon, whichever card the
// label belongs to.
void weapon_selection::buy_weapon(km::game_object* coins_req) {
  const km::ui::text_label* label = nullptr;
  if (coins_req != nullptr) label = coins_req->get_component_in_children<km::ui::text_label>(true);
  const std::optional<int> price = label != nullptr ? price_in(label->text) : std::nullopt;
  if (!price) {
    km::log::error("weapon_selection on \"{}\": the price label {} holds no whole number; nothing was bought",
                   owner().path(), coins_req != nullptr ? "\"" + coins_req->path() + "\"" : std::string("(none)"));
    click_sound();
    return;
  }
  const int n = current_weapon;
  // An owned rifle is never sold again (a second tap that lands before the card turns).
  if (owned(n)) {
    click_sound();
    return;
  }
  // The unlock and the new selection go in with the payment as one call, so the bought rifle is
  // also the selected one when activate_weapon() picks the card.
  if (pay_and_store(*price, {{keys::weapons_unlocked(n), 1}, {std::string(keys::weapon_sel_1), n}})) {
    selection_fell_back_ = false;
    disable_all();
    activate_weapon();
    show_total_coins();
  } else if (km::game_object* nec = not_enough_coinobj.get()) {
    // Activated before the message, because a hidden object hears none; the message names this
    // panel as the one to return to.
    nec->set_active(true);
    nec->send_message("set_prev_panel", km::ref<km::game_object>(&owner()));
    owner().set_active(false);
  }
  click_sound();
}

void weapon_selection::next_pressed() {
  // Handed over before the loading screen starts, so that game_data already holds the rifle and
  // its levels.
  set_game_data_values();
  owner().set_active(false);
  if (km::game_object* loading = loading_panel.get()) {
    loading->set_active(true);
    loading->send_message("start_loading", std::string("1"));
  } else {
    km::log::error("weapon_selection on \"{}\": loading_panel is not set, so the level cannot be opened",
                   owner().path());
  }
  click_sound();
}

void weapon_selection::back_pressed() {
  owner().set_active(false);
  show_object(main_menu, true);
  tell_banner_screen_changed();
  click_sound();
}

void weapon_selection::rate_us_pressed() { click_sound(); }

void weapon_selection::upgrade_character(int num) {
  // Set before the upgrade panel is shown, because weapons_upgrade::on_enable() reads it to choose
  // its page.
  GameManager::weapon_upgrade_no = num;
  owner().set_active(false);
  show_object(character_upgrade_panel, true);
  click_sound();
}

}  // namespace kestrelmoor
