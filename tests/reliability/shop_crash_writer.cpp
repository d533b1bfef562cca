// Buys from the shop until killed, printing "ack N" (one line, written whole) after the N-th
// purchase has returned. Usage: shop_crash_writer PROFILE together|apart
//   together: the game's purchase, one profile write of the coins and the item;
//   apart:    the coins and the item in two writes, to show that the test sees a torn purchase.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "acknowledge.h"
#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"
#include "platform/prefs/pref_store.h"
#include "shop_crash_workload.h"

using km_test::say;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shop_crash_writer PROFILE together|apart\n");
    return 2;
  }
  const bool together = std::string_view(argv[2]) == "together";
  km::log::set_echo(false);
  auto store = km::pref_store::open(argv[1]);
  if (!store.is_persistent() || km::log::error_count() != 0) {
    std::fprintf(stderr, "shop_crash_writer: %s did not open as a persistent profile\n", argv[1]);
    return 3;
  }
  // The shop reaches the profile through the running engine's slot, as in the game.
  km::engine engine;
  km::engine_tie prefs_slot = engine.provide(store);
  namespace keys = kestrelmoor::profile_keys;
  using km::shop_crash::offers;
  // Carry on from what the profile holds: purchases already made are counted from it.
  std::uint64_t weapons = 0;
  while (store.get_int(keys::weapons_unlocked(km::shop_crash::weapon_of(weapons))) != 0) ++weapons;
  if (!say("ready\n")) return 4;
  for (std::uint64_t i = 0;; ++i) {
    const km::shop_crash::offer& o = offers[i % std::size(offers)];
    const std::string key =
        o.key.empty() ? keys::weapons_unlocked(km::shop_crash::weapon_of(weapons)) : std::string(o.key);
    const std::int32_t after = o.key.empty() ? 1 : store.get_int(key) + o.pack;
    bool paid = false;
    if (together) {
      paid = kestrelmoor::pay_and_store(o.price, {{key, after}});
    } else if (store.get_int(keys::total_coins) >= o.price) {
      store.set_int(keys::total_coins, store.get_int(keys::total_coins) - o.price);
      store.set_int(key, after);
      paid = true;
    }
    if (!paid || km::log::error_count() != 0) {
      std::fprintf(stderr, "shop_crash_writer: purchase %llu failed\n", static_cast<unsigned long long>(i));
      return 5;
    }
    if (o.key.empty()) ++weapons;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "ack %llu\n", static_cast<unsigned long long>(i));
    if (!say(std::string_view(line, static_cast<std::size_t>(n)))) return 4;
  }
}
