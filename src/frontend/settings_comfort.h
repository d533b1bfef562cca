// Comfort and accessibility settings: profile keys of their own (none of the game's other keys
// changes meaning), each with a short name the controls file uses and a fixed set of values.
// Every reader takes the value from the profile at the moment it needs it; a missing or
// unusable value reads as the neutral one (scale 1, not inverted, the content's crosshair
// colour, right-handed, full motion), so a profile without them plays as before.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/math.h"

namespace kestrelmoor::comfort {

namespace keys {
// float 0.25..3: look speed at zoom step 0 (the wide view) to 3 (the narrowest scope)
inline constexpr std::string_view look_scale_0 = "comfort_look_scale_0";
inline constexpr std::string_view look_scale_1 = "comfort_look_scale_1";
inline constexpr std::string_view look_scale_2 = "comfort_look_scale_2";
inline constexpr std::string_view look_scale_3 = "comfort_look_scale_3";
inline constexpr std::string_view invert_look = "comfort_invert_look";      // int 0/1: vertical look inverted
inline constexpr std::string_view crosshair = "comfort_crosshair";          // int: index into crosshair_colours
inline constexpr std::string_view left_handed = "comfort_left_handed";      // int 0/1: HUD controls mirrored
inline constexpr std::string_view reduce_motion = "comfort_reduce_motion";  // int 0/1: softer shake and flash
}  // namespace keys

inline constexpr float min_look_scale = 0.25f;
inline constexpr float max_look_scale = 3.0f;

// The crosshair colours: the content's own, then a set told apart with every common colour
// vision deficiency (the Okabe-Ito colours) and white.
struct crosshair_colour {
  std::string_view name;  // the controls file's word, also the settings row's label
  km::color value;
};
std::span<const crosshair_colour> crosshair_colours();

// [readers]
float look_scale(int zoom_step);  // step clamped to 0..3
bool invert_look();
bool left_handed();
bool reduce_motion();
// A look's drag (pixels, up positive) as the player's comfort settings shape it at a zoom step:
// scaled, and the vertical part turned round when inverted. Neutral settings return `drag`
// itself, bit for bit.
km::vec2 shape_look(km::vec2 drag, int zoom_step);
// The chosen crosshair colour; none for the content's own.
std::optional<km::color> crosshair_tint();

// The share of a camera shake or a hurt flash the player feels: 1, or a quarter with
// "reduce motion".
float motion_scale();

// [the settings panel] Each comfort key's choices as its row shows them, the one stored now
// (the nearest, for a look scale set elsewhere) and storing one.
std::vector<std::string> choices(std::string_view key);
int chosen(std::string_view key);
void choose(std::string_view key, int index);

// [the controls file] One entry of its [comfort] section: the name there, the key, and how
// its text reads. `write` parses `text` and stores it in the profile; false with `error`.
struct file_setting {
  std::string_view name;
  std::string_view key;
  std::string_view values;  // for the file's note: "yes or no", "0.25 to 3", ...
  std::string_view default_text;
};
std::span<const file_setting> file_settings();
// Checks a [comfort] value: true with `canonical` (what would be stored, as text).
bool parse_file_value(const file_setting& s, std::string_view text, std::string& canonical, std::string& error);
// Stores a value parse_file_value accepted.
void store_file_value(const file_setting& s, std::string_view canonical);

}  // namespace kestrelmoor::comfort
