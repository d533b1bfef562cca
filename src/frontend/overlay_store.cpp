/*
 * Draws a shop in immediate mode and sells packs paid for with the coins kept in the preferences.
 * On creation it fills in the profile keys that are still missing, through a virtual call, so
 * `store1` starts from its own numbers. Each redraw rebuilds the whole screen, and a pressed
 * button runs its purchase within that same pass. Purchases end in `pay_and_store`, which gets the
 * price and the new values together; when it refuses, a flag is raised and later redraws show only
 * the prompt until OK clears it.
 */
#include "frontend/overlay_store.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {

// A key that exists keeps its value, even 0, so opening the store again never refills a count the
// player has used up.
void write_if_missing(std::string_view key, int value) {
  km::pref_store& p = km::prefs();
  if (!p.has_key(key)) p.set_int(key, value);
}

// The one armour this store sells.
constexpr int armour_kind = 0;

const km::color gold{0.961f, 0.761f, 0.259f, 1.0f};
const km::color muted{0.624f, 0.690f, 0.749f, 1.0f};

}  // namespace

// The boot's `write_first_profile_values` also fills the coins and both counts when missing, so
// whichever runs first on a fresh profile decides them.
void store::write_first_values() {
  write_if_missing(keys::total_coins, 0);
  write_if_missing(keys::air_strike_count, 4);
  write_if_missing(keys::medic_pack_count, 2);
  write_if_missing(keys::armour_selected, -1);
  write_if_missing(keys::armour_equipped, 0);
  write_if_missing(keys::rate_us_pressed, 0);
}

void store1::write_first_values() {
  write_if_missing(keys::total_coins, 0);
  write_if_missing(keys::air_strike_count, 1);
  write_if_missing(keys::medic_pack_count, 1);
  write_if_missing(keys::armour_selected, -1);
  write_if_missing(keys::armour_equipped, 0);
}

void store::on_create() { write_first_values(); }

// A negative stored count is taken as 0, and the sum is made in 64 bits before being clamped, so
// it cannot overflow. For example, 3 kits and a deal of 5 store 8, while a count already at
// INT32_MAX stays there.
void store::buy_pack(int price, int deal, std::string_view key) {
  const int count = km::prefs().get_int(key);
  const auto after =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{std::max(count, 0)} + deal, 0, INT32_MAX));
  if (!pay_and_store(price, {{std::string(key), after}})) show_not_enough_propmt = true;
}

void store::buy_medic(int offer) {
  // Prices and deals are separate lists that may differ in length, so the shorter one sets the
  // limit: with 3 prices and 2 deals, offers 0 and 1 are accepted and 2 is ignored.
  if (offer < 0 || offer >= static_cast<int>(std::min(medi_prices.size(), medi_pack_deal.size()))) return;
  const auto i = static_cast<std::size_t>(offer);
  buy_pack(medi_prices[i], medi_pack_deal[i], keys::medic_pack_count);
}

void store::buy_air_strike(int offer) {
  if (offer < 0 || offer >= static_cast<int>(std::min(air_strike_prices.size(), air_strike_pack_deal.size()))) return;
  const auto i = static_cast<std::size_t>(offer);
  buy_pack(air_strike_prices[i], air_strike_pack_deal[i], keys::air_strike_count);
}

void store::buy_armour() {
  // Repeats the test made when drawing, so a direct call on a `store1` buys nothing either.
  if (!sells_armour()) return;
  if (!pay_and_store(armour_price,
                     {{std::string(keys::armour_selected), armour_kind}, {std::string(keys::armour_equipped), 1}}))
    show_not_enough_propmt = true;
}

void store::play() {
  km::eng().set_time_scale(1.0f);
  // From the next redraw `on_overlay` returns at once, so the store disappears and takes no more
  // presses.
  is_store_selected = false;
  owner().send_message("start_play");
}

void store::on_overlay(km::overlay::gui& g) {
  if (!is_store_selected) return;
  const float w = native_width;
  const float h = native_height;
  g.set_design_size({w, h});
  g.box({0, 0, w, h}, {0.047f, 0.071f, 0.094f, 0.92f});
  g.label({w * 0.05f, h * 0.04f, w * 0.5f, h * 0.1f}, "STORE", {.size = h * 0.07f});
  g.label({w * 0.55f, h * 0.05f, w * 0.4f, h * 0.08f}, fmt::format("Coins: {}", km::prefs().get_int(keys::total_coins)),
          {.size = h * 0.05f, .colour = gold, .horizontal = km::overlay::align::end});

  if (show_not_enough_propmt) {
    // Only the prompt takes presses while it shows.
    g.box({w * 0.3f, h * 0.3f, w * 0.4f, h * 0.4f}, {0.118f, 0.165f, 0.212f, 1.0f}, 8.0f);
    g.label({w * 0.32f, h * 0.34f, w * 0.36f, h * 0.16f}, "Not enough coins",
            {.size = h * 0.05f, .horizontal = km::overlay::align::center});
    if (g.button({w * 0.42f, h * 0.55f, w * 0.16f, h * 0.1f}, "OK", {.text_size = h * 0.045f}))
      show_not_enough_propmt = false;
    return;
  }

  const auto rows = [&](const char* title, const std::vector<int>& prices, const std::vector<int>& deals, float y,
                        const char* what, void (store::*buy)(int)) {
    g.label({w * 0.05f, y, w * 0.3f, h * 0.06f}, title, {.size = h * 0.045f, .colour = muted});
    const std::size_t n = std::min(prices.size(), deals.size());
    for (std::size_t i = 0; i < n; ++i) {
      // Cards are 0.2 of the width and start 0.225 apart. On a 1280 wide design they begin at 64,
      // 352, 640 and 928; a fifth would begin at 1216 and run past the right edge.
      const float x = w * 0.05f + static_cast<float>(i) * w * 0.225f;
      const std::string caption = fmt::format("{} {}\n{} coins", deals[i], what, prices[i]);
      if (g.button({x, y + h * 0.07f, w * 0.2f, h * 0.14f}, caption, {.text_size = h * 0.035f}))
        (this->*buy)(static_cast<int>(i));
    }
  };
  rows("MEDIC KITS", medi_prices, medi_pack_deal, h * 0.17f, "kits", &store::buy_medic);
  rows("AIR STRIKES", air_strike_prices, air_strike_pack_deal, h * 0.42f, "strikes", &store::buy_air_strike);
  if (sells_armour()) {
    g.label({w * 0.05f, h * 0.67f, w * 0.3f, h * 0.06f}, "ARMOUR", {.size = h * 0.045f, .colour = muted});
    if (g.button({w * 0.05f, h * 0.74f, w * 0.2f, h * 0.14f}, fmt::format("Armour\n{} coins", armour_price),
                 {.text_size = h * 0.035f}))
      buy_armour();
  }
  if (g.button({w * 0.72f, h * 0.8f, w * 0.23f, h * 0.13f}, "PLAY", {.text_size = h * 0.05f})) play();
}

}  // namespace kestrelmoor
