// The purchases of the shop's crash test, shared by the writer and the driver. Purchase i buys
// offer i % 4 with coins from a balance that starts at start_coins; each offer adds a fixed
// amount to one key, so the coins spent can be worked out from the profile alone: after any
// kill, the balance plus what the items cost must still be start_coins.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/profile_keys.h"

namespace km::shop_crash {

inline constexpr std::int32_t start_coins = 100'000'000;

struct offer {
  std::string_view key;  // empty: the next weapon, "weapons_unlocked_"n
  int pack;              // added to the key
  int price;
};

inline constexpr offer offers[] = {
    {kestrelmoor::profile_keys::medic_pack_count, 2, 7},
    {kestrelmoor::profile_keys::air_strike_count, 1, 11},
    {kestrelmoor::profile_keys::rocket_count, 5, 13},
    {"", 1, 17},
};

// The weapon the n-th weapon purchase (0 up) unlocks; weapon 1 is never sold.
inline int weapon_of(std::uint64_t n) { return static_cast<int>(2 + n); }

}  // namespace km::shop_crash
