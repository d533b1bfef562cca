#include "frontend/upgrades.h"

#include <string>

#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "frontend/show_values.h"
#include "level/game_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/prefs/current_prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {

void write_label(const km::ref<km::ui::text_label>& label, std::string text) {
  if (km::ui::text_label* l = label.get()) l->set_text(std::move(text));
}

km::game_object& top_level(km::game_object& o) {
  km::game_object* top = &o;
  while (km::game_object* p = top->parent()) top = p;
  return *top;
}

}  // namespace

// [panel]

void weapons_upgrade::on_enable() { activate_weapon(GameManager::weapon_upgrade_no); }

void weapons_upgrade::show_total_coins() { refresh_show_values(); }

void weapons_upgrade::activate_weapon(int num) {
  // Page 0 is not a weapon: a number that names no page shows the first weapon's rather than
  // an empty panel.
  if (num < 1 || num >= static_cast<int>(guns.size())) {
    km::log::info("guns number is wrongly selected");
    num = 1;
  }
  for (std::size_t i = 0; i < guns.size(); ++i) show_object(guns[i], static_cast<int>(i) == num);
  current_weapon = num;
}

void weapons_upgrade::disable_all() {
  for (std::size_t i = 1; i < guns.size(); ++i) show_object(guns[i], false);
}

void weapons_upgrade::back_pressed() {
  tell_banner_screen_changed();
  disable_all();
  owner().set_active(false);
  show_object(weapons_selection_panel, true);
  click_sound();
}

// [rows]

void inventory::on_create() {
  weapon_name = keys::weapon_stat(weapon_number, inventory_name);
  km::pref_store& p = km::prefs();
  if (!p.has_key(weapon_name)) p.set_int(weapon_name, initial_value);
}

void inventory::on_enable() { fill_bar(); }

void inventory::fill_bar() {
  // A level below the row's first (stored when the rifle's figures were lower, say) is shown and
  // sold from as the first: levels under it were never for sale.
  const int level = usable_int(weapon_name, km::prefs().get_int(weapon_name), initial_value, final_value);
  if (km::ui::image* bar = bar_image.get()) bar->fill_amount = static_cast<float>(level) * 0.2f;
  if (level < final_value) {
    const auto next = static_cast<std::size_t>(level + 1);
    if (next >= upgrade_prices.size()) {
      // Without a price the level cannot be sold; say so once rather than read past the list.
      if (!short_prices_reported_) {
        short_prices_reported_ = true;
        km::log::error("inventory on \"{}\": upgrade_prices has {} entries, level {} needs {}", owner().path(),
                       upgrade_prices.size(), next, next + 1);
      }
      show_object(upgrade_btn, false);
      write_label(upgrade_price_text, "");
      next_invent_no = level;
      return;
    }
    write_label(upgrade_price_text, std::to_string(upgrade_prices[next]));
    next_invent_no = level + 1;
  } else {
    show_object(upgrade_btn, false);
    write_label(upgrade_price_text, "UPGRADED");
    next_invent_no = level;
  }
}

void inventory::upgrade_pressed() {
  const km::ui::text_label* label = upgrade_price_text.get();
  const std::optional<int> price = label != nullptr ? price_in(label->text) : std::nullopt;
  if (!price) return;  // "UPGRADED", or no price: nothing to buy
  if (pay_and_store(*price, {{weapon_name, next_invent_no}})) {
    fill_bar();
    // The weapon panel is hidden while its upgrades are open, and a hidden object hears no
    // message: the coin labels on show are refreshed here, the panel is told when it listens.
    refresh_show_values();
    for (km::transform* child : top_level(owner()).tf().children()) {
      if (child->owner().name() == weapon_selection_panel_name)
        child->owner().send_message("show_total_coins", {}, km::send_options::dont_require_receiver);
    }
  } else if (km::game_object* nec = not_enough_coinobj.get()) {
    nec->set_active(true);
    nec->send_message("set_prev_panel", weapon_upgrade);
    show_object(weapon_upgrade, false);
  }
}

void clip_size_controller::on_create() {
  weapon_name = std::to_string(weapon_number);
  km::pref_store& p = km::prefs();
  const std::string key = keys::weapon_clipsize(weapon_number);
  if (!p.has_key(key)) p.set_int(key, initial_value);
}

void clip_size_controller::on_enable() {
  const std::string key = keys::weapon_clipsize(weapon_number);
  const int level = usable_int(key, km::prefs().get_int(key), initial_value, final_value);
  for (std::size_t i = 1; i < blips.size(); ++i) show_object(blips[i], static_cast<int>(i) <= level);
  const auto next = static_cast<std::size_t>(level + 1);
  if (level < final_value && next < upgrade_prices.size()) {
    show_object(upgrade_btn, true);
    write_label(upgrade_price_text, std::to_string(upgrade_prices[next]));
  } else {
    show_object(upgrade_btn, false);
    write_label(upgrade_price_text, "");
  }
}

void test_weapon_selection::on_start() {
  const game_data& d = *game_data::Instance();
  km::log::info("Weapon no = {}", d.ist_weapon_no());
  km::log::info("clip size = {}", d.ist_clip_size);
  km::log::info("damage = {}", d.ist_damage);
  km::log::info("zoom = {}", d.zoom);
}

void test_weapon_selection::on_overlay(km::overlay::gui& g) {
  if (g.button({0, 0, 100, 100}, "select_weapon_selection")) show_object(weapon_sel_menu, true);
  km::content::scene_loader* loader = km::service<km::content::scene_loader>();
  if (g.button({0, 150, 100, 100}, "load_prev scene") && loader != nullptr) loader->load("weapon_selection");
  if (g.button({0, 250, 100, 100}, "next scene") && loader != nullptr) loader->load("test_weapon_selection");
}

void test::on_start() { write_label(zoom_level_text, std::to_string(game_data::Instance()->zoom * 10) + "X"); }

}  // namespace kestrelmoor
