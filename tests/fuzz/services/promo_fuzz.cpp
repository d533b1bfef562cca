// Fuzzes the campaign-list reader: any bytes, with and without a store prefix.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/services/promo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (km::log::set_echo(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  km::services::promo_rules rules;
  rules.store_prefix = "market://details?id=";
  const auto c = km::services::read_campaign(text, rules);
  km::services::log_problems(c, "fuzz.json");
  // Whatever was kept must satisfy the rules the reader promises.
  if (c.games.size() > km::services::max_campaign_games) __builtin_trap();
  for (const auto& g : c.games) {
    if (g.name.empty() || g.icon.empty() || g.link.empty()) __builtin_trap();
  }
  rules.store_prefix.clear();
  (void)km::services::read_campaign(text, rules);
  km::log::clear();
  return 0;
}
