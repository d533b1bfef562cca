// The write sequence of the crash test, shared by the writer and the driver: op i of a seed is
// computed, not remembered, so the driver knows every acknowledged write and the one in flight
// from nothing but the count the writer printed.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "platform/prefs/pref_store.h"

namespace km::crash {

struct op {
  std::string key;
  pref_value value;
};

inline std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Early ops mostly overwrite a small set of keys; the pool grows as i does, so later ops add
// keys too. Any op may change the kind a key holds.
inline op op_at(std::uint64_t seed, std::uint64_t i) {
  const std::uint64_t r = mix(mix(seed) ^ i);
  const std::uint64_t pool = 24 + i / 4;
  op o;
  o.key = fmt::format("k{}", r % pool);
  const auto low = static_cast<std::uint32_t>(r >> 32);
  switch ((r >> 16) % 3) {
    case 0:
      o.value = std::bit_cast<std::int32_t>(low);
      break;
    case 1: {
      const float f = std::bit_cast<float>(low);
      o.value = std::isnan(f) ? static_cast<float>(low % 100000) / 7.0f : f;
      break;
    }
    default: {
      // Mostly short strings; one in sixteen spans several pages. Quotes and multi-byte UTF-8
      // ride along.
      static const char* const pieces[] = {"a", "Z", "'", "\"", " ", "é", "ش", "→", "0", ";"};
      const std::uint64_t len = ((r >> 8) & 15) == 0 ? 3000 : (r >> 40) % 48;
      std::string s;
      std::uint64_t x = r;
      for (std::uint64_t n = 0; n < len; ++n) {
        x = mix(x);
        s += pieces[x % std::size(pieces)];
      }
      o.value = std::move(s);
      break;
    }
  }
  return o;
}

}  // namespace km::crash
