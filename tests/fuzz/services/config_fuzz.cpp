// Fuzzes the configuration reader with arbitrary file contents, as the shipped file and as
// the player's override, and the typed look-ups over whatever came out of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/services/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (km::log::set_echo(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto shipped = km::services::configuration::from_texts(text, "fuzz.json", "", "", "/content");
  const auto layered =
      km::services::configuration::from_texts(R"({"ads": {"fill_rate": 0.5}, "promo": {"base_url": "file://promo/"}})",
                                              "shipped.json", text, "override.json", "/content");
  for (const auto* c : {&shipped, &layered}) {
    (void)c->get_bool("/online", true);
    (void)c->get_int("/ads/seed", 1);
    (void)c->get_number("/ads/fill_rate", 1.0);
    (void)c->get_string("/links/privacy", "");
    (void)c->get_string("/a/b/c/d", "");
  }
  km::log::clear();
  return 0;
}
