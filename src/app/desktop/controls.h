// The player's controls file: a readable text file of `name = value` lines in sections, which
// the player may edit. Key bindings, the mouse and pad settings and the comfort settings.
//
//   [keys]     action = key, key ...   (a key as the keyboard labels it, lower case; a chord
//                                       with a modifier as "alt+return")
//   [mouse]    look = auto|on|off, sensitivity = 1.0
//   [gamepad]  sensitivity = 1.0, dead_zone = 0.2
//   [comfort]  the comfort settings; a line here wins over the settings panel at start
//
// Parsing never fails as a whole: an entry that cannot be used is reported by file, line and
// name and ignored, and its default stays in force.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace km::app::desktop {

struct key_chord {
  std::string key;  // lower-case key name: "p", "escape", "f11", "left shift", "up"
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool operator==(const key_chord&) const = default;
};

enum class mouse_look_mode { automatic, on, off };  // automatic: on with --platform desktop

struct control_settings {
  // Action name to the chords that trigger it; every action of the table is present.
  std::map<std::string, std::vector<key_chord>, std::less<>> keys;
  mouse_look_mode mouse_look = mouse_look_mode::automatic;
  float mouse_sensitivity = 1.0f;  // drag pixels per mouse pixel
  float pad_sensitivity = 1.0f;    // scales the stick's turning speed
  float pad_dead_zone = 0.2f;      // stick travel (0 to 0.9) that turns nothing
  // Comfort settings the file sets: profile key to the value as text, already checked.
  std::map<std::string, std::string> comfort;
};

struct parsed_controls {
  control_settings settings;
  std::vector<std::string> problems;  // "FILE:LINE: what; ignored"
  std::set<std::string> present;      // "section.name" of every entry seen, usable or not
};

control_settings default_controls();
parsed_controls parse_controls(std::string_view text, std::string_view source);

// The file the game writes the first time: every setting with its default and a note.
std::string default_controls_text();
// Lines for the settings `present` lacks, in their sections, to be appended to a file the
// game wrote; empty when nothing is missing.
std::string missing_controls_text(const std::set<std::string>& present);

// The action names of the [keys] section, in the file's order.
const std::vector<std::string>& key_actions();
// True when `name` is a key name the keyboard layer reports.
bool is_key_name(std::string_view name);

}  // namespace km::app::desktop
