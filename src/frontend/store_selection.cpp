/*
 * Runs the coin store: its pages and tabs, the purchase of packs, the panel for too few coins, and
 * the item pages. A press on an offer reaches buy(), which takes price and quantity from the
 * offer's purchase_meta, stores the result through pay_and_store() and reads the totals again.
 * buy() adds to totals cached by get_count_of_items(), so that must have run first; on_start() and
 * on_enable() both call it. During a level the open store holds time at zero, and on_disable()
 * lets it run again.
 */
#include "frontend/store_selection.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "frontend/show_values.h"
#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"
#include "platform/ui/text_label.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {

void show_at(const std::vector<km::ref<km::game_object>>& list, int i, bool on) {
  // An index outside the list is ignored, so a tab without a page shows nothing instead of
  // failing.
  if (i >= 0 && i < static_cast<int>(list.size())) show_object(list[static_cast<std::size_t>(i)], on);
}

void hide_all(const std::vector<km::ref<km::game_object>>& list) {
  for (const auto& o : list) show_object(o, false);
}

km::game_object* find_tagged(std::string_view tag) { return km::eng().find_with_tag(tag); }

}  // namespace

// [store]

void store_selection::show_only(int page, int marker) {
  // Everything is hidden before the new pair is shown, so no page or marker from an earlier call
  // stays visible. `page` and `marker` may differ, as they do in on_enable().
  hide_all(store_item);
  hide_all(store_item_button);
  show_at(store_item, page, true);
  show_at(store_item_button, marker, true);
}

void store_selection::on_start() {
  if (km::game_object* ads = find_tagged(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
  show_only(panel_to_activate, panel_to_activate);
  // An object tagged as the player means a level is running. This has to be settled before
  // get_count_of_items(), which sends its message only during a level, and before time is stopped
  // below; an on_enable() that ran earlier had no flag to go by.
  if (find_tagged(tags::player) != nullptr) is_game_play = true;
  get_count_of_items();
  if (is_game_play) km::eng().set_time_scale(0.0f);
}

void store_selection::on_enable() {
  // Page 0 comes up with the marker of the tab opened last, as the store always has.
  show_only(0, panel_to_activate);
  if (is_game_play) km::eng().set_time_scale(0.0f);
  get_count_of_items();
}

// Sets full speed whatever the scale was before the store opened, and outside a level too.
void store_selection::on_disable() { km::eng().set_time_scale(1.0f); }

void store_selection::get_count_of_items() {
  const km::pref_store& p = km::prefs();
  total_coins = p.get_int(keys::total_coins);
  total_medi_pack = p.get_int(keys::medic_pack_count);
  total_air_strike_pack = p.get_int(keys::air_strike_count);
  total_rocket_pack = p.get_int(keys::rocket_count);
  show_values_function();
  if (is_game_play) {
    if (km::game_object* items = find_tagged(tags::store_item_controller))
      items->send_message("calculate_variable_values", {}, km::send_options::dont_require_receiver);
  }
}

void store_selection::show_values_function() { refresh_show_values(); }

// `key` and `last_count` must belong to the same item, since the new count is built from one and
// stored under the other. A count of 3 and an offer of 5 store 8; a negative count starts from 0,
// and a sum above INT32_MAX stays at that limit.
void store_selection::buy(km::game_object* obj_clicked, std::string_view key, int last_count) {
  const purchase_meta* offer = obj_clicked != nullptr ? obj_clicked->get_component<purchase_meta>() : nullptr;
  if (offer == nullptr) {
    km::log::error("store_selection on \"{}\": the offer {} has no purchase_meta, so it cannot be bought",
                   owner().path(), obj_clicked != nullptr ? "\"" + obj_clicked->path() + "\"" : std::string("(none)"));
    click_sound();
    return;
  }
  // The count grows from the value of the last refresh; it cannot overflow into a negative one.
  const auto count = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{std::max(last_count, 0)} + offer->number_of_items, 0, INT32_MAX));
  // pay_and_store() returns false both for too few coins and for a negative price. The next branch
  // picks out the negative price, so that the panel for too few coins opens only when coins are
  // really short.
  if (pay_and_store(offer->price, {{std::string(key), count}})) {
    // Refreshes the cached totals, so a second purchase of the same offer adds to the new count:
    // 3, then 8, then 13.
    get_count_of_items();
    show_values_function();
  } else if (offer->price < 0) {
    km::log::error("store_selection on \"{}\": the offer \"{}\" has a negative price, so it cannot be bought",
                   owner().path(), obj_clicked->path());
  } else if (km::game_object* nec = nec_panel.get()) {
    nec->set_active(true);
    // Hands over this store's object as the place to return to, which nec_selection::ok_pressed()
    // shows again.
    nec->send_message("set_prev_panel", km::ref<km::game_object>(&owner()));
  }
  click_sound();
}

void store_selection::buy_medic_pack(km::game_object* obj_clicked) {
  buy(obj_clicked, keys::medic_pack_count, total_medi_pack);
}

void store_selection::buy_air_strike_pack(km::game_object* obj_clicked) {
  buy(obj_clicked, keys::air_strike_count, total_air_strike_pack);
}

void store_selection::buy_rocket_pack(km::game_object* obj_clicked) {
  buy(obj_clicked, keys::rocket_count, total_rocket_pack);
}

// With no previous panel set, the store simply closes. Switching its own object off also leads to
// on_disable(), which restarts time.
void store_selection::back_pressed() {
  show_object(prev_panel, true);
  owner().set_active(false);
  click_sound();
}

void store_selection::set_prev_panel(km::game_object* obj) { prev_panel = km::ref<km::game_object>(obj); }

// Unlike set_prev_panel(), this also closes the store at once.
void store_selection::prev_panel_store(km::game_object* obj) {
  prev_panel = km::ref<km::game_object>(obj);
  owner().set_active(false);
}

void store_selection::button_item_clicked(int no) { show_only(no, no); }

void store_selection::open_store_panel_no(int temp) {
  // Kept for later: on_start() opens this page, and on_enable() puts the marker on this tab. A
  // plain button_item_clicked() does not change it.
  panel_to_activate = temp;
  button_item_clicked(temp);
}

// [offer]

void purchase_meta::on_start() {
  // buy() charges the `price` field, not this text, so a price changed after the start needs the
  // label written again.
  if (km::ui::text_label* l = text_label.get()) l->set_text(std::to_string(price));
}

// [not enough coins]

void nec_selection::on_start() {
  if (km::game_object* ads = find_tagged(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
}

void nec_selection::set_prev_panel(km::game_object* setter_obj) { prev_panel = km::ref<km::game_object>(setter_obj); }

// `prev_panel` is not cleared afterwards, so whoever opens this panel next should set its own way
// back.
void nec_selection::ok_pressed() {
  tell_banner_screen_changed();
  // A panel opened before anyone told it where to return goes back to the main menu, not to an
  // empty screen.
  show_object(prev_panel ? prev_panel : main_menu_panel, true);
  owner().set_active(false);
}

// [item pages]

void store_item_open::on_start() { item_clicked(game_data::Instance()->ist_weapon_no()); }

// One index serves both lists, so an item and its upgrade page must sit at the same position.
// on_start() passes the number from ist_weapon_no(); a number outside a list leaves that list
// hidden.
void store_item_open::item_clicked(int no) {
  hide_all(items);
  hide_all(items_upgrade);
  show_at(items, no, true);
  show_at(items_upgrade, no, true);
}

}  // namespace kestrelmoor
