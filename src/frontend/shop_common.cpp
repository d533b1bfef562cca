/*
 * Helpers that stand between the menu screens and the scene or the profile. Some send messages to
 * the camera or banner object or switch objects on and off; the others turn stored numbers and
 * label text into usable ones. usable_coins() rests on usable_int(), and pay_and_store() on
 * usable_coins(), so a price is compared with the clamped balance, not the raw one.
 */
#include "frontend/shop_common.h"

#include <charconv>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "frontend/profile_keys.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"

namespace kestrelmoor {

namespace {

// Keys and values already reported, so a screen refreshed every time it opens says it once.
bool first_report(std::string_view key, std::string value) {
  static std::set<std::pair<std::string, std::string>> said;
  // emplace reports false for a pair already in the set. The value is part of the pair, so a key
  // is reported again once it holds a different bad value.
  return said.emplace(std::string(key), std::move(value)).second;
}

}  // namespace

void click_sound() {
  km::game_object* cam = nullptr;
  if (km::camera* c = km::camera::main()) cam = &c->owner();
  // With no main camera, an object carrying the tag can still take the message.
  if (cam == nullptr) cam = km::eng().find_with_tag("MainCamera");
  if (cam != nullptr) cam->send_message("Click", {}, km::send_options::dont_require_receiver);
}

void show_object(const km::ref<km::game_object>& o, bool on) {
  if (km::game_object* g = o.get()) g->set_active(on);
}

void tell_banner_screen_changed() {
  if (km::game_object* b = km::eng().find_with_tag(tags::custom_banner))
    b->send_message("screen_change", {}, km::send_options::dont_require_receiver);
}

int usable_int(std::string_view key, int stored, int low, int high) {
  if (stored >= low && stored <= high) return stored;
  const int used = stored < low ? low : high;
  if (first_report(key, std::to_string(stored)))
    km::log::info("profile value {} = {} is outside {}..{}; {} is used and the stored value is kept", key, stored, low,
                  high, used);
  return used;
}

float usable_float(std::string_view key, float stored, float low, float high) {
  if (stored >= low && stored <= high) return stored;
  // NaN fails both comparisons above and would otherwise end up at `high`. For a range of 0 to 1,
  // 1.7 gives 1 and NaN gives 0.
  const float used = std::isnan(stored) || stored < low ? low : high;
  if (first_report(key, fmt::format("{}", stored)))
    km::log::info("profile value {} = {} is outside {}..{}; {} is used and the stored value is kept", key, stored, low,
                  high, used);
  return used;
}

int usable_coins() {
  return usable_int(profile_keys::total_coins, km::prefs().get_int(profile_keys::total_coins, 0), 0, INT32_MAX);
}

std::optional<int> price_in(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole trimmed text must be the number: "12a", "1 000" and "3000000000" (too large for an
  // int) give nothing. "-5" does parse, and pay_and_store() refuses it as a price.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool pay_and_store(int price, std::initializer_list<purchased> items) {
  if (price < 0) return false;
  const int coins = usable_coins();
  if (coins < price) return false;
  std::vector<km::pref_store::int_entry> entries;
  entries.reserve(items.size() + 1);
  // The checks above ensure 0 <= price <= coins, so this can neither overflow nor go negative: 300
  // coins less a price of 250 stores 50. A price of 0 succeeds even with no coins.
  entries.push_back({profile_keys::total_coins, coins - price});
  for (const purchased& p : items) entries.push_back({p.key, p.value});
  km::prefs().set_ints(entries);
  return true;
}

}  // namespace kestrelmoor
