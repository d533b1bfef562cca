/*
 * Turns the comfort keys of the profile into values ready for use, and gives them two ways of
 * being written: the settings rows and the controls file. A row reads choices() and chosen() to
 * draw itself and steps with choose(); the file side checks text with parse_file_value() and hands
 * its canonical form to store_file_value(). Both sides share the tables below, so a stored
 * crosshair index means the same colour everywhere. Each function sorts its key into flag,
 * crosshair or look scale by the key's text alone.
 */
#include "frontend/settings_comfort.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/prefs/current_prefs.h"

namespace kestrelmoor::comfort {

namespace {

// The position in this table is what the profile stores, so a reordered or inserted entry would
// change the colour of saved choices; a new one belongs at the end. Index 0 never tints, because
// crosshair_tint() returns none for it, while index 1 really paints white.
constexpr std::array<crosshair_colour, 6> colours{{
    {"default", km::color{1.0f, 1.0f, 1.0f, 1.0f}},
    {"white", km::color{1.0f, 1.0f, 1.0f, 1.0f}},
    {"yellow", km::color{240.0f / 255.0f, 228.0f / 255.0f, 66.0f / 255.0f, 1.0f}},
    {"sky_blue", km::color{86.0f / 255.0f, 180.0f / 255.0f, 233.0f / 255.0f, 1.0f}},
    {"orange", km::color{230.0f / 255.0f, 159.0f / 255.0f, 0.0f, 1.0f}},
    {"reddish_purple", km::color{204.0f / 255.0f, 121.0f / 255.0f, 167.0f / 255.0f, 1.0f}},
}};

// Indexed by zoom step; look_scale() clamps the step to 0..3 to match these four entries.
constexpr std::array<std::string_view, 4> look_keys{keys::look_scale_0, keys::look_scale_1, keys::look_scale_2,
                                                    keys::look_scale_3};

// The value texts are prose and check nothing. The crosshair's is quoted in the error of
// parse_file_value(), so it has to be kept in step with the colour table.
constexpr std::array<file_setting, 8> settings{{
    {"look_scale_wide", keys::look_scale_0, "0.25 to 3", "1.0"},
    {"look_scale_zoom_1", keys::look_scale_1, "0.25 to 3", "1.0"},
    {"look_scale_zoom_2", keys::look_scale_2, "0.25 to 3", "1.0"},
    {"look_scale_zoom_3", keys::look_scale_3, "0.25 to 3", "1.0"},
    {"invert_look", keys::invert_look, "yes or no", "no"},
    {"crosshair", keys::crosshair, "default, white, yellow, sky_blue, orange or reddish_purple", "default"},
    {"left_handed", keys::left_handed, "yes or no", "no"},
    {"reduce_motion", keys::reduce_motion, "yes or no", "no"},
}};

// Exactly 1 is on; a missing key, 2 or -1 all read as off.
bool flag(std::string_view key) { return km::prefs().get_int(key, 0) == 1; }

bool is_flag(std::string_view key) {
  return key == keys::invert_look || key == keys::left_handed || key == keys::reduce_motion;
}

}  // namespace

std::span<const crosshair_colour> crosshair_colours() { return colours; }

float look_scale(int zoom_step) {
  const std::string_view key = look_keys[static_cast<std::size_t>(std::clamp(zoom_step, 0, 3))];
  const float v = km::prefs().get_float(key, 1.0f);
  // This comes before the clamp because NaN compares false with both limits and would pass through
  // std::clamp. Finite values go to the nearest limit: a stored 5 gives 3, a stored 0 gives 0.25.
  if (!std::isfinite(v)) return 1.0f;
  return std::clamp(v, min_look_scale, max_look_scale);
}

bool invert_look() { return flag(keys::invert_look); }
bool left_handed() { return flag(keys::left_handed); }
bool reduce_motion() { return flag(keys::reduce_motion); }

float motion_scale() { return reduce_motion() ? 0.25f : 1.0f; }

km::vec2 shape_look(km::vec2 drag, int zoom_step) {
  const float scale = look_scale(zoom_step);
  // For example, a drag of (8, -4) at scale 1.5 with inverted look becomes (12, 6).
  if (scale != 1.0f) drag *= scale;
  if (invert_look()) drag.y = -drag.y;
  return drag;
}

std::optional<km::color> crosshair_tint() {
  const int i = km::prefs().get_int(keys::crosshair, 0);
  // An index outside the table counts as no choice, which chosen() also uses to fall back to 0.
  if (i <= 0 || i >= static_cast<int>(colours.size())) return std::nullopt;
  return colours[static_cast<std::size_t>(i)].value;
}

std::span<const file_setting> file_settings() { return settings; }

namespace {
constexpr std::array<float, 6> look_steps{0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
bool is_look_key(std::string_view key) { return key.starts_with("comfort_look_scale_"); }
}  // namespace

// The order here is the index that chosen() returns and choose() takes. An unknown key gives an
// empty list, which callers treat as nothing to show or store.
std::vector<std::string> choices(std::string_view key) {
  if (is_flag(key)) return {"OFF", "ON"};
  if (key == keys::crosshair) {
    std::vector<std::string> out;
    for (const auto& c : colours) {
      std::string n(c.name);
      // Turns "sky_blue" into "SKY BLUE", ASCII letters only and independent of the locale.
      for (char& ch : n) ch = ch == '_' ? ' ' : static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
      out.push_back(n);
    }
    return out;
  }
  if (is_look_key(key)) {
    std::vector<std::string> out;
    for (float v : look_steps) out.push_back(fmt::format("x{}", v));
    return out;
  }
  return {};
}

int chosen(std::string_view key) {
  if (is_flag(key)) return flag(key) ? 1 : 0;
  if (key == keys::crosshair) return crosshair_tint() ? km::prefs().get_int(key, 0) : 0;
  if (is_look_key(key)) {
    // The last character of the key is the zoom step, so look scale keys must end in their digit.
    const float v = look_scale(key.back() - '0');
    int best = 0;
    // The strict comparison keeps the lower step on a tie: 1.75 lies 0.25 from both 1.5 and 2.0
    // and gives index 4, the 1.5.
    for (int i = 1; i < static_cast<int>(look_steps.size()); ++i)
      if (std::abs(look_steps[static_cast<std::size_t>(i)] - v) <
          std::abs(look_steps[static_cast<std::size_t>(best)] - v))
        best = i;
    return best;
  }
  return 0;
}

void choose(std::string_view key, int index) {
  const auto n = static_cast<int>(choices(key).size());
  if (n == 0) return;
  // Wraps in both directions, with n above zero by now: of six choices, 6 becomes 0 and -1 becomes
  // 5. That lets a row pass chosen() + 1 without a check.
  index = ((index % n) + n) % n;
  if (is_look_key(key))
    km::prefs().set_float(key, look_steps[static_cast<std::size_t>(index)]);
  else
    km::prefs().set_int(key, index);
}

// Success sets only `canonical` and failure only `error`; the other string is left as it was.
// Words must match exactly, so "Yes" is refused.
bool parse_file_value(const file_setting& s, std::string_view text, std::string& canonical, std::string& error) {
  if (is_flag(s.key)) {
    if (text == "yes" || text == "no") {
      canonical = text == "yes" ? "1" : "0";
      return true;
    }
    error = fmt::format("\"{}\" is not yes or no", text);
    return false;
  }
  if (s.key == keys::crosshair) {
    for (std::size_t i = 0; i < colours.size(); ++i)
      if (colours[i].name == text) {
        canonical = std::to_string(i);
        return true;
      }
    error = fmt::format("\"{}\" is not one of {}", text, s.values);
    return false;
  }
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end test refuses "1.5x". It also
  // accepts "nan", which neither range comparison would catch.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < min_look_scale ||
      v > max_look_scale) {
    error = fmt::format("\"{}\" is not a number from 0.25 to 3", text);
    return false;
  }
  canonical = fmt::format("{}", v);
  return true;
}

// The parse results are not looked at, since parse_file_value() has accepted the text. Look scales
// are stored as floats and the rest as ints, matching the getters the readers call.
void store_file_value(const file_setting& s, std::string_view canonical) {
  const std::string text(canonical);
  if (s.key.starts_with("comfort_look_scale")) {
    float v = 1.0f;
    std::from_chars(text.data(), text.data() + text.size(), v);
    km::prefs().set_float(s.key, v);
    return;
  }
  int v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  km::prefs().set_int(s.key, v);
}

}  // namespace kestrelmoor::comfort
