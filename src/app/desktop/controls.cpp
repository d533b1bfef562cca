/*
 * Turns the player's controls text into settings, and writes the text of the defaults or of the
 * entries that a text lacks. The tables here and the comfort settings of the frontend say which
 * names exist; parser and writers both go by them. parse_controls starts from the defaults and
 * replaces a value only when the new one has parsed, and it collects a message for what it
 * refuses. The names it gathers in `present` are what missing_controls_text leaves out, so a
 * caller parses first and appends afterwards.
 */
#include "app/desktop/controls.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "frontend/settings_comfort.h"

namespace km::app::desktop {

namespace {

// `keys` uses the syntax of the file, because default_controls parses it and write_section copies
// it out unchanged. With an empty note, no note line is written.
struct key_default {
  std::string_view action;
  std::string_view keys;
  std::string_view note;
};

// The [keys] table: what each action does and its default keys.
constexpr std::array<key_default, 13> key_table{{
    {"pause", "escape, p", "pause and resume the level"},
    {"fullscreen", "f11, alt+return", "switch between a window and the full screen"},
    {"mute", "m", "silence every sound, and bring it back"},
    {"aim_left", "left, a", "turn the scope while the mouse rests"},
    {"aim_right", "right, d", ""},
    {"aim_up", "up, w", ""},
    {"aim_down", "down, s", ""},
    {"zoom", "z", "zoom the scope in or out"},
    {"zoom_in", "e", "one zoom step in (the rifle of the wave levels)"},
    {"zoom_out", "q", "one zoom step out"},
    {"reload", "r", "reload the rifle (rail levels: the right button or left alt when empty; hide: left shift)"},
    {"medic_kit", "1", "use a medic kit"},
    {"air_strike", "2", "call an air strike"},
}};

// The names is_key_name accepts besides single characters and f1 to f12. They must be lower case,
// since parse_chord lowers its text before the exact match.
constexpr std::array<std::string_view, 34> named_keys{
    "space",    "escape",     "return",      "tab",       "backspace",    "delete",   "insert",
    "home",     "end",        "pageup",      "pagedown",  "left",         "right",    "up",
    "down",     "left shift", "right shift", "left ctrl", "right ctrl",   "left alt", "right alt",
    "capslock", "keypad 0",   "keypad 1",    "keypad 2",  "keypad 3",     "keypad 4", "keypad 5",
    "keypad 6", "keypad 7",   "keypad 8",    "keypad 9",  "keypad enter", "pause"};

// The result points into the caller's text and owns nothing. Dropping a '\r' at the end lets files
// with Windows line ends read like others.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Changes ASCII letters only, whatever the locale, and leaves the bytes of other UTF-8 characters
// alone.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "alt+return" into a chord; false with `error`.
bool parse_chord(std::string_view text, key_chord& out, std::string& error) {
  key_chord c;
  std::string rest = lower(trim(text));
  // Takes modifiers off the front one at a time. A plus that comes first or last is not a
  // separator, so "ctrl++" gives ctrl and the key "+". An unknown modifier ends the loop with the
  // text still whole, and the name test below then refuses it.
  for (;;) {
    const auto plus = rest.find('+');
    if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "alt")
      c.alt = true;
    else if (mod == "ctrl")
      c.ctrl = true;
    else if (mod == "shift")
      c.shift = true;
    else
      break;
    rest = rest.substr(plus + 1);
  }
  if (!is_key_name(rest)) {
    error = fmt::format("\"{}\" is not a key name", trim(text));
    return false;
  }
  c.key = rest;
  out = c;
  return true;
}

bool parse_chords(std::string_view text, std::vector<key_chord>& out, std::string& error) {
  std::vector<key_chord> chords;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view item = trim(text.substr(0, comma));
    // "," itself is a key: a lone comma between two separators names it.
    if (item.empty()) {
      // An empty item after the last comma just ends the list, so "p," is the one key p.
      if (comma == std::string_view::npos) break;
      error = "an empty key name between two commas";
      return false;
    }
    key_chord c;
    if (!parse_chord(item, c, error)) return false;
    chords.push_back(std::move(c));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Only an empty value gets here, as every other path has added a chord or returned. The word
  // "none" is handled by parse_controls before it calls this.
  if (chords.empty()) {
    error = "no key given (write \"none\" to leave the action without a key)";
    return false;
  }
  // Assigned only once each item has parsed: one bad name refuses the whole list, so "escape, foo"
  // leaves the action with its default keys.
  out = std::move(chords);
  return true;
}

bool parse_number(std::string_view text, float low, float high, float& out, std::string& error) {
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "1.5x" is refused. from_chars also reads "nan", which would
  // pass both range tests because its comparisons are false; isfinite stops it. Both bounds are
  // allowed values.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < low || v > high) {
    error = fmt::format("\"{}\" is not a number from {} to {}", text, low, high);
    return false;
  }
  out = v;
  return true;
}

// The order here is the order in which both writers put out the sections.
constexpr std::array<std::string_view, 4> sections{"keys", "mouse", "gamepad", "comfort"};

// default_text only goes into the written file. The value in force without a file is the
// initialiser in control_settings, so the two must be changed together.
struct plain_setting {
  std::string_view section, name, default_text, note;
};
constexpr std::array<plain_setting, 4> plain_settings{{
    {"mouse", "look", "auto",
     "auto, on or off: the mouse turns the scope without a held button (auto: on the "
     "desktop platform; off: the mouse acts as one finger)"},
    {"mouse", "sensitivity", "1.0", "0.1 to 5"},
    {"gamepad", "sensitivity", "1.0", "0.1 to 5: how fast the right stick turns the scope"},
    {"gamepad", "dead_zone", "0.2", "0 to 0.9: stick travel that turns nothing"},
}};

// Appends the entries of one section that `present` lacks; a null `present` means all of them.
void write_section(std::string& out, std::string_view section, const std::set<std::string>* present) {
  std::string body;
  auto missing = [&](std::string_view name) {
    // The key must be built exactly as parse_controls builds it, "section.name" in lower case, or
    // entries the file already has would be added again.
    return !present || !present->count(fmt::format("{}.{}", section, name));
  };
  if (section == "keys") {
    for (const auto& k : key_table)
      if (missing(k.action)) {
        if (!k.note.empty()) body += fmt::format("# {}\n", k.note);
        body += fmt::format("{} = {}\n", k.action, k.keys);
      }
  } else if (section == "comfort") {
    // Comfort entries are written behind a '#', so they show the default without setting it and
    // the settings panel keeps its say. The parser still counts such a line as present.
    for (const auto& s : kestrelmoor::comfort::file_settings())
      if (missing(s.name)) body += fmt::format("# {}: {}\n#{} = {}\n", s.name, s.values, s.name, s.default_text);
  } else {
    for (const auto& s : plain_settings)
      if (s.section == section && missing(s.name))
        body += fmt::format("# {}\n{} = {}\n", s.note, s.name, s.default_text);
  }
  // The header appears only above at least one entry. The parser accepts a section header more
  // than once, so appended text may open a section the file already has.
  if (!body.empty()) out += fmt::format("\n[{}]\n{}", section, body);
}

}  // namespace

const std::vector<std::string>& key_actions() {
  // Built on the first call and kept for the rest of the program, so the reference stays valid.
  // The order is that of the table, while the map in control_settings sorts by name.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& k : key_table) v.emplace_back(k.action);
    return v;
  }();
  return names;
}

bool is_key_name(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    // Printable ASCII except '#', which starts a note, and capitals, which are written in lower
    // case. The space is left out because it goes by the name "space".
    return c > ' ' && c < 127 && c != '#' && !(c >= 'A' && c <= 'Z');
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    // The digits must run to the end and give 1 to 12: "f12" passes, while "f13" and "f1x" do not.
    return ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12;
  }
  return std::find(named_keys.begin(), named_keys.end(), name) != named_keys.end();
}

control_settings default_controls() {
  control_settings s;
  for (const auto& k : key_table) {
    std::string error;
    std::vector<key_chord> chords;
    // The table must hold only keys that parse; a bad entry would leave its action in the map with
    // no chords. Each action needs its map entry, because parse_controls uses the map to tell
    // known actions from unknown ones.
    parse_chords(k.keys, chords, error);
    s.keys[std::string(k.action)] = std::move(chords);
  }
  return s;
}

parsed_controls parse_controls(std::string_view text, std::string_view source) {
  parsed_controls out;
  out.settings = default_controls();
  // Empty means no usable header yet, "?" an unknown section, anything else one of the four known
  // names.
  std::string section;
  int line_no = 0;
  auto problem = [&](const std::string& what) {
    out.problems.push_back(fmt::format("{}:{}: {}; ignored", source, line_no, what));
  };
  while (!text.empty()) {
    ++line_no;
    const auto nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    // Without a newline the rest of the text is the last line, so a file need not end in one. The
    // line was counted before any `continue`, which keeps the numbers in the messages right.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      // "#name = value" is a setting switched off: it counts as there, so that it is never added
      // again, and sets nothing.
      const std::string_view inner = trim(line.substr(1));
      const auto eq = inner.find('=');
      if (eq != std::string_view::npos && !section.empty() && section != "?") {
        const std::string name = lower(trim(inner.substr(0, eq)));
        // A name with a space in it is prose that happens to hold an equals sign, not a setting
        // switched off. In [mouse], "# look = on" is recorded as mouse.look.
        if (name.find(' ') == std::string::npos && !name.empty()) out.present.insert(section + "." + name);
      }
      continue;
    }
    if (line.front() == '[') {
      // This also stops a lone "[", so the line below has at least two characters and size() - 2
      // cannot wrap around.
      if (line.back() != ']') {
        problem(fmt::format("\"{}\" is no section header (write [keys])", line));
        // Cleared so that the entries that follow are reported instead of landing in the section
        // before the broken header.
        section.clear();
        continue;
      }
      section = lower(trim(line.substr(1, line.size() - 2)));
      if (std::find(sections.begin(), sections.end(), section) == sections.end()) {
        problem(fmt::format("unknown section [{}] (keys, mouse, gamepad, comfort); its lines", section));
        // The header is reported once, and the entries under it are then skipped without a message
        // each.
        section = "?";
      }
      continue;
    }
    // Only the first equals sign splits the line, so "=" can itself be a key: "zoom_in = =" has
    // the value "=".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem(fmt::format("\"{}\" is not NAME = VALUE", line));
      continue;
    }
    const std::string name = lower(trim(line.substr(0, eq)));
    const std::string_view value = trim(line.substr(eq + 1));
    if (section == "?") continue;
    if (section.empty()) {
      problem(fmt::format("{} comes before any section", name));
      continue;
    }
    const std::string where = section + "." + name;
    std::string error;
    if (section == "keys") {
      if (!out.settings.keys.count(name)) {
        problem(fmt::format("unknown action \"{}\" in [keys]", name));
        continue;
      }
      // Recorded before the value is parsed: an entry with a bad value is still there, and
      // missing_controls_text must not add a second one.
      out.present.insert(where);
      std::vector<key_chord> chords;
      if (lower(value) == "none") {
        // Empties the list but keeps the action in the map, so a later line for the same action is
        // still recognised and replaces this one.
        out.settings.keys[name].clear();
      } else if (parse_chords(value, chords, error)) {
        out.settings.keys[name] = std::move(chords);
      } else {
        problem(fmt::format("{}: {}", name, error));
      }
      continue;
    }
    if (section == "comfort") {
      // Held in a local so that begin, end and `it` all belong to the same object.
      const auto all = kestrelmoor::comfort::file_settings();
      const auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.name == name; });
      if (it == all.end()) {
        problem(fmt::format("unknown setting \"{}\" in [comfort]", name));
        continue;
      }
      out.present.insert(where);
      std::string canonical;
      // The checked form is stored under the profile key of the setting, not under the name used
      // in the file.
      if (kestrelmoor::comfort::parse_file_value(*it, lower(value), canonical, error))
        out.settings.comfort[std::string(it->key)] = canonical;
      else
        problem(fmt::format("{}: {}", name, error));
      continue;
    }
    const auto known = std::find_if(plain_settings.begin(), plain_settings.end(),
                                    [&](const plain_setting& s) { return s.section == section && s.name == name; });
    if (known == plain_settings.end()) {
      problem(fmt::format("unknown setting \"{}\" in [{}]", name, section));
      continue;
    }
    out.present.insert(where);
    bool ok = true;
    if (where == "mouse.look") {
      const std::string v = lower(value);
      if (v == "auto")
        out.settings.mouse_look = mouse_look_mode::automatic;
      else if (v == "on")
        out.settings.mouse_look = mouse_look_mode::on;
      else if (v == "off")
        out.settings.mouse_look = mouse_look_mode::off;
      else
        ok = false, error = fmt::format("\"{}\" is not auto, on or off", value);
    } else if (where == "mouse.sensitivity") {
      // parse_number can write straight into the settings because it assigns only on success; a
      // refused value leaves what was there.
      ok = parse_number(value, 0.1f, 5.0f, out.settings.mouse_sensitivity, error);
    } else if (where == "gamepad.sensitivity") {
      ok = parse_number(value, 0.1f, 5.0f, out.settings.pad_sensitivity, error);
    } else {
      // This branch takes any plain setting not named above, here gamepad.dead_zone, so a new row
      // in plain_settings needs its own branch before it.
      ok = parse_number(value, 0.0f, 0.9f, out.settings.pad_dead_zone, error);
    }
    if (!ok) problem(fmt::format("{}: {}", name, error));
  }
  return out;
}

std::string default_controls_text() {
  std::string out =
      "# Kestrelmoor controls\n"
      "# One setting a line, NAME = VALUE, in the sections below; a line starting with # is a note.\n"
      "# Keys are named as the keyboard labels them, in lower case: a letter or digit, f1 to f12,\n"
      "# space, escape, return, tab, left, right, up, down, left shift, keypad 0 ...; a modifier is\n"
      "# written before the key (alt+return, ctrl+q). Several keys for one action are separated by\n"
      "# commas; \"none\" leaves an action without a key. The HUD's own F key fires as before.\n"
      "# A line the game cannot use is named in its log and ignored; the game adds settings this\n"
      "# file is missing at its end and changes nothing else in it. The [comfort] lines are the\n"
      "# settings panel's extra rows: remove a # to set one here, where it wins at every start.\n";
  // The null pointer asks for each entry, present or not. The notes above stand before any
  // section, where the parser ignores lines starting with '#'.
  for (std::string_view s : sections) write_section(out, s, nullptr);
  return out;
}

std::string missing_controls_text(const std::set<std::string>& present) {
  std::string out;
  for (std::string_view s : sections) write_section(out, s, &present);
  return out;
}

}  // namespace km::app::desktop
