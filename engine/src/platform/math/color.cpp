// Colour conversions and parsing.
#include <fmt/format.h>

#include <array>

#include "platform/math/math.h"

namespace km {

namespace {

// Converts colours between float and 8-bit channels, and to and from hex text that starts with
// '#'. Output through to_color32 and to_html passes to_byte, whose clamp makes out-of-range
// channels saturate instead of wrapping. Malformed text makes from_html return nullopt.
std::uint8_t to_byte(float channel) { return static_cast<std::uint8_t>(round_to_int(clamp01(channel) * 255.0f)); }

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

color32 to_color32(const color& c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

std::optional<color> from_html(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  std::array<int, 8> digits{};
  // Must come before the loop: digits has room for eight entries, and the length also selects the
  // short or long form.
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    digits[i] = hex_digit(text[i]);
    if (digits[i] < 0) return std::nullopt;
  }
  // Alpha starts at 255, so text without alpha digits gives an opaque colour.
  std::array<int, 4> channels{0, 0, 0, 255};
  const bool short_form = text.size() <= 4;
  const std::size_t count = short_form ? text.size() : text.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // Times 17 doubles the digit: 8 gives 136, the same as 88 in long form.
    channels[i] = short_form ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
  }
  return to_color(color32{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                          static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3])});
}

std::string to_html(const color& c, bool with_alpha) {
  const color32 b = to_color32(c);
  if (with_alpha) return fmt::format("#{:02X}{:02X}{:02X}{:02X}", b.r, b.g, b.b, b.a);
  return fmt::format("#{:02X}{:02X}{:02X}", b.r, b.g, b.b);
}

}  // namespace km
