/*
 * Turns a recorded run into lines of text and reads such text back, refusing what does not fit the
 * format. The writing functions keep no state: the caller puts out one header, then a block for
 * each frame, then the end line with the frame count. Reading goes through one reader object,
 * which takes the header and then the frames, and whose methods share the position, the line
 * number and the reason for a failure. The first problem stops it and is reported with its line
 * number. Both directions name event kinds through event_kind_name().
 */
#include "app/replay/replay_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <system_error>

#include <fmt/format.h>

namespace km::app {
namespace {

using input::event;

// [writing]

std::string number_text(float v) {
  // Without a precision, to_chars writes the shortest text that reads back as exactly the same
  // float, whatever the locale, so a replay loses nothing by being text. It adds no terminator,
  // hence the end taken from r.ptr.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Makes any text fit in one word of one line: a line feed between a and b is written as a\x0ab, so
// it cannot end the line early. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text as it
// is.
std::string quote_word(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

// [reading]

struct token {
  std::string text;
  // Kept because quotes matter to the readers: "5" in quotes is text and is refused where a number
  // or a keyword is due.
  bool quoted = false;
};

// The value of one hex digit, or -1 for another character, which split_line() checks before it
// joins two digits into a byte.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Words separated by one space; a quoted word may hold anything, with \" \\ and \xHH.
bool split_line(std::string_view line, std::vector<token>& out, std::string& error) {
  // The caller reuses one vector for all lines. An empty line leaves it empty and still succeeds
  // here; next() is what refuses it.
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          t.text += c;
          continue;
        }
        // A backslash as the last character leaves the word open, so it is reported as not closed.
        if (i >= line.size()) break;
        const char e = line[i++];
        if (e == '"' || e == '\\') {
          t.text += e;
        } else if (e == 'x' && i + 1 < line.size() && hex_digit(line[i]) >= 0 && hex_digit(line[i + 1]) >= 0) {
          // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65, the letter A.
          t.text += static_cast<char>(hex_digit(line[i]) * 16 + hex_digit(line[i + 1]));
          i += 2;
        } else {
          error = "a quoted word has an escape other than \\\", \\\\ or \\xHH";
          return false;
        }
        if (t.text.size() > max_replay_text) {
          error = fmt::format("a quoted word is longer than {} bytes", max_replay_text);
          return false;
        }
      }
      if (!closed) {
        error = "a quoted word is not closed";
        return false;
      }
      // After the closing quote only a space or the end of the line may follow, so "a"b is
      // refused.
      if (i < line.size() && line[i] != ' ') {
        error = "a quoted word runs into the next one";
        return false;
      }
    } else {
      const std::size_t end = line.find(' ', i);
      t.text = std::string(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      i = end == std::string_view::npos ? line.size() : end;
      // An unquoted word is empty when a space stands where the word should start, which covers a
      // space at the start of the line too. An empty string has to be written as a pair of quotes.
      if (t.text.empty()) {
        error = "two spaces in a row";
        return false;
      }
    }
    out.push_back(std::move(t));
    if (i < line.size()) {
      ++i;  // the space
      // Checked here because the loop would otherwise just end and let the trailing space through.
      if (i == line.size()) {
        error = "a space at the end of the line";
        return false;
      }
    }
  }
  return true;
}

// Reads a whole number from low to high, both included. The number must fill the word, so 12x
// fails, and so does one too large for T. On failure out keeps its value.
template <typename T>
bool read_int(const token& t, T low, T high, T& out) {
  if (t.quoted || t.text.empty()) return false;
  T v{};
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e || v < low || v > high) return false;
  out = v;
  return true;
}

// Like read_int(), this needs the whole word to be the number and leaves out alone on failure.
// from_chars also accepts inf and nan, which the isfinite test turns away.
bool read_float(const token& t, float& out) {
  if (t.quoted || t.text.empty()) return false;
  float v = 0.0f;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Frame lengths as a window may measure them, up to a stall of a minute; the engine caps what
// it uses, so the file keeps what was handed over.
constexpr float max_frame_dt = 60.0f;

// A frame may have length 0, unlike the header's dt, which must be above 0.
bool valid_dt(float dt) { return dt >= 0.0f && dt <= max_frame_dt; }

// Reads one text once, from front to back. It holds only a view, so the text must outlive it.
class reader {
 public:
  explicit reader(std::string_view text) : text_(text) {}

  // The header must be read first, as frames() goes on from where header() stopped. After a
  // failure the partly filled replay is dropped, so values stored before a later check failed do
  // not get out.
  std::optional<replay> run(std::string& error) {
    replay r;
    if (!header(r.header) || !frames(r.frames)) {
      error = fmt::format("line {}: {}", line_no_, why_);
      return std::nullopt;
    }
    return r;
  }

 private:
  // The next line's words; false at the end of the text.
  bool next(std::vector<token>& line_words) {
    // Leaves bad_ unset, which tells the caller that the text simply ended; the caller then gives
    // the reason that fits its place in the file.
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    // A cut line can still look whole: "end 120" cut short may read "end 12". Only the line end
    // proves that all of it is there.
    if (end == std::string_view::npos) {
      ++line_no_;
      why_ = "the last line has no line end (the file was cut short)";
      bad_ = true;
      return false;
    }
    const std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    // Counted before the line is split, so an error names the line it is in.
    ++line_no_;
    std::string error;
    if (!split_line(line, line_words, error)) {
      why_ = error;
      bad_ = true;
      return false;
    }
    if (line_words.empty()) {
      why_ = "an empty line";
      bad_ = true;
      return false;
    }
    return true;
  }

  // Returns false in every case, so that a check can record its reason and give up in one
  // statement.
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // Reads the first line, then named lines in any order up to "frames". Each name may come once,
  // except pref, which repeats with different keys.
  bool header(replay_header& h) {
    std::vector<token> w;
    if (!next(w)) {
      if (bad_) return false;
      line_no_ = 1;
      return fail("the file is empty");
    }
    if (w[0].quoted || w[0].text != replay_magic) return fail("this is not a replay of this game");
    int version = 0;
    if (w.size() != 2 || !read_int(w[1], 0, std::numeric_limits<int>::max(), version))
      return fail("the first line says no format version");
    // Settled before any other line is read, so a file of another version is refused for its
    // version and not for some line this reader does not know.
    if (version != replay_format_version)
      return fail(fmt::format("the replay is of format version {}; this game reads version {}", version,
                              replay_format_version));

    // The transparent std::less<> lets the check below look up a string_view without making a
    // string.
    std::set<std::string, std::less<>> seen;
    std::set<std::string, std::less<>> pref_keys;
    for (;;) {
      if (!next(w)) return bad_ ? false : fail("the header has no \"frames\" line (the file was cut short)");
      const token& k = w[0];
      if (k.quoted) return fail("a header line starts with a quoted word");
      if (k.text == "frames") {
        if (w.size() != 1) return fail("\"frames\" takes nothing after it");
        break;
      }
      if (k.text == "pref") {
        if (!pref(w, h, pref_keys)) return false;
        continue;
      }
      // Unknown names get in here too, but header_line() refuses them right after.
      if (!seen.insert(k.text).second) return fail(fmt::format("\"{}\" is given twice", k.text));
      if (!header_line(w, h)) return false;
    }
    // Profile values are optional; these ten lines are not. A line added to the format as required
    // belongs in this list, in header_line() and in format_replay_header().
    for (const char* need :
         {"game", "build", "content", "seed", "dt", "screen", "platform", "build-kind", "level", "scene"})
      if (!seen.contains(std::string_view(need))) return fail(fmt::format("the header has no \"{}\" line", need));
    return true;
  }

  bool header_line(const std::vector<token>& w, replay_header& h) {
    const std::string& k = w[0].text;
    // The quotes are required even for plain text, which lets an empty value still count as a
    // word.
    auto one_string = [&](std::string& into) {
      if (w.size() != 2 || !w[1].quoted) return fail(fmt::format("\"{}\" takes one quoted word", k));
      into = w[1].text;
      return true;
    };
    if (k == "game") return one_string(h.game_version);
    if (k == "build") return one_string(h.build_id);
    if (k == "content") return one_string(h.content_digest);
    if (k == "scene") return one_string(h.scene);
    if (k == "seed") {
      // The type is spelled out because the plain 0 is an int and the upper limit is not, so the
      // compiler could not deduce T.
      if (w.size() != 2 || !read_int<std::uint32_t>(w[1], 0, std::numeric_limits<std::uint32_t>::max(), h.seed))
        return fail("\"seed\" takes a whole number from 0 to 4294967295");
      return true;
    }
    if (k == "dt") {
      if (w.size() != 2 || !read_float(w[1], h.frame_time) || !(h.frame_time > 0.0f) || h.frame_time > 1.0f)
        return fail("\"dt\" takes a frame time above 0 and at most 1 second");
      return true;
    }
    if (k == "screen") {
      if (w.size() != 3 || !read_int(w[1], 16, 16384, h.screen_width) || !read_int(w[2], 16, 16384, h.screen_height))
        return fail("\"screen\" takes a width and a height from 16 to 16384 pixels");
      return true;
    }
    if (k == "platform") {
      if (w.size() != 2 || w[1].quoted || (w[1].text != "android" && w[1].text != "desktop"))
        return fail("\"platform\" takes android or desktop");
      h.platform = w[1].text;
      return true;
    }
    if (k == "build-kind") {
      if (w.size() != 2 || w[1].quoted || (w[1].text != "debug" && w[1].text != "release"))
        return fail("\"build-kind\" takes debug or release");
      h.build_kind = w[1].text;
      return true;
    }
    if (k == "level") {
      if (w.size() != 2 || !read_int(w[1], 0, 30, h.level)) return fail("\"level\" takes a level number from 0 to 30");
      return true;
    }
    return fail(fmt::format("\"{}\" is not a header line of this format", k));
  }

  // Reads one profile value. The kind word picks the stored type, not the look of the number: a
  // float of 1 is written as 1 and must come back as a float.
  bool pref(const std::vector<token>& w, replay_header& h, std::set<std::string, std::less<>>& keys) {
    if (w.size() != 4 || w[1].quoted || !w[2].quoted)
      return fail("\"pref\" takes a kind (int, float or string), a quoted key and a value");
    if (h.prefs.size() >= max_replay_prefs) return fail(fmt::format("more than {} profile values", max_replay_prefs));
    if (!keys.insert(w[2].text).second) return fail(fmt::format("the profile key \"{}\" is given twice", w[2].text));
    replay_pref p;
    p.key = w[2].text;
    if (w[1].text == "int") {
      std::int32_t v = 0;
      if (!read_int(w[3], std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), v))
        return fail(fmt::format("the profile value of \"{}\" is not a 32-bit whole number", p.key));
      p.value = v;
    } else if (w[1].text == "float") {
      float v = 0.0f;
      if (!read_float(w[3], v)) return fail(fmt::format("the profile value of \"{}\" is not a finite number", p.key));
      p.value = v;
    } else if (w[1].text == "string") {
      if (!w[3].quoted) return fail(fmt::format("the profile value of \"{}\" is not a quoted word", p.key));
      p.value = w[3].text;
    } else {
      return fail("\"pref\" takes a kind of int, float or string");
    }
    h.prefs.push_back(std::move(p));
    return true;
  }

  // Reads frames until the "end" line, which alone makes the replay complete. Text that stops
  // before it is refused, even right after a whole frame.
  bool frames(std::vector<replay_frame>& out) {
    std::vector<token> w;
    for (;;) {
      if (!next(w)) {
        if (bad_) return false;
        return fail(fmt::format("the replay ends after frame {} without its \"end\" line (the recording was cut short)",
                                out.size()));
      }
      if (w[0].quoted) return fail("a line starts with a quoted word");
      if (w[0].text == "end") {
        std::uint64_t count = 0;
        if (w.size() != 2 || !read_int<std::uint64_t>(w[1], 0, std::numeric_limits<std::uint64_t>::max(), count))
          return fail("\"end\" takes the number of frames");
        // The count shows up whole frames that were lost, which would leave no other trace.
        if (count != out.size())
          return fail(fmt::format("\"end\" counts {} frames but the file holds {}", count, out.size()));
        if (pos_ != text_.size()) {
          // next() has not taken the extra line, so the count is moved on to name it.
          ++line_no_;
          return fail("there is more after the \"end\" line");
        }
        return true;
      }
      replay_frame f;
      // A bot line belongs to the frame that follows it and is stored in that frame.
      if (w[0].text == "a") {
        replay_bot_change b;
        if (w.size() == 2 && !w[1].quoted && w[1].text == "off") {
          b.on = false;
        } else if (w.size() == 4 && !w[1].quoted && w[1].text == "on" && read_float(w[2], b.skill) && b.skill >= 0.0f &&
                   b.skill <= 1.0f &&
                   read_int<std::uint32_t>(w[3], 0, std::numeric_limits<std::uint32_t>::max(), b.seed)) {
          b.on = true;
        } else {
          return fail("a bot line takes 'a on SKILL SEED' (skill 0 to 1) or 'a off'");
        }
        f.bot = b;
        // This replaces w with the frame line, so the code below finds it there with or without a
        // bot line before it.
        if (!next(w)) {
          if (bad_) return false;
          return fail("a bot line is not followed by its frame (the file was cut short)");
        }
        if (w[0].quoted || w[0].text != "f") return fail("a bot line is followed by a frame line");
      }
      if (w[0].text != "f") return fail(fmt::format("\"{}\" is not a frame line (f DT EVENTS)", w[0].text));
      std::size_t n = 0;
      // The event count is checked against its limit before reserve() uses it, so a wild number in
      // the file cannot claim a huge block of memory. For example, "f 0.5 2" is a frame of half a
      // second with two event lines after it.
      if (w.size() != 3 || !read_float(w[1], f.dt) || !valid_dt(f.dt) ||
          !read_int<std::size_t>(w[2], 0, max_replay_events_per_frame, n))
        return fail(fmt::format("a frame line takes a length from 0 to {} seconds and an event count up to {}",
                                max_frame_dt, max_replay_events_per_frame));
      f.events.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        if (!next(w)) {
          if (bad_) return false;
          // The current frame is not in out yet, so adding 1 gives its number counted from 1.
          return fail(fmt::format("frame {} ends after {} of its {} events", out.size() + 1, i, n));
        }
        event e;
        if (!event_line(w, e)) return false;
        f.events.push_back(std::move(e));
      }
      out.push_back(std::move(f));
    }
  }

  // The ten words are the letter e and nine fields, in the order format_replay_frame() writes
  // them. Every kind carries all nine, used or not, so the two functions must change together.
  bool event_line(const std::vector<token>& w, event& e) {
    if (w[0].quoted || w[0].text != "e" || w.size() != 10)
      return fail("an event line takes: e KIND KEY BUTTON FINGER X Y DX DY SLOT");
    if (w[1].quoted || !event_kind_from_name(w[1].text, e.type))
      return fail(fmt::format("\"{}\" is not an input event kind", w[1].text));
    if (!w[2].quoted) return fail("an event's key is a quoted word");
    e.key = w[2].text;
    if (!read_int(w[3], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), e.button))
      return fail("an event's button is a whole number");
    if (!read_int(w[4], std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), e.finger))
      return fail("an event's finger is a whole number");
    if (!read_float(w[5], e.position.x) || !read_float(w[6], e.position.y) || !read_float(w[7], e.delta.x) ||
        !read_float(w[8], e.delta.y))
      return fail("an event's position and movement are finite numbers");
    if (!read_int(w[9], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), e.finger_slot))
      return fail("an event's finger slot is a whole number");
    return true;
  }

  std::string_view text_;
  // Start of the next unread line.
  std::size_t pos_ = 0;
  // Lines taken so far, which is also the number of the latest one, counted from 1.
  std::size_t line_no_ = 0;
  // The reason for the failure, which run() puts after the line number.
  std::string why_;
  bool bad_ = false;  // next() failed on a malformed line, not at the end
};

}  // namespace

// These names are what stands in the file, so changing one makes recordings that hold the earlier
// name unreadable.
std::string_view event_kind_name(event::kind k) {
  // No default: a kind added to the input layer fails to build here until the file can name it.
  switch (k) {
    case event::kind::key_down:
      return "key_down";
    case event::kind::key_up:
      return "key_up";
    case event::kind::button_down:
      return "button_down";
    case event::kind::button_up:
      return "button_up";
    case event::kind::pointer_move:
      return "pointer_move";
    case event::kind::wheel:
      return "wheel";
    case event::kind::finger_down:
      return "finger_down";
    case event::kind::finger_move:
      return "finger_move";
    case event::kind::finger_up:
      return "finger_up";
    case event::kind::finger_cancel:
      return "finger_cancel";
    case event::kind::focus_lost:
      return "focus_lost";
    case event::kind::quit:
      return "quit";
    case event::kind::pad_added:
      return "pad_added";
    case event::kind::pad_removed:
      return "pad_removed";
    case event::kind::pad_button_down:
      return "pad_button_down";
    case event::kind::pad_button_up:
      return "pad_button_up";
    case event::kind::pad_axis:
      return "pad_axis";
  }
  // Reached for values that are no listed kind; event_kind_from_name() relies on this answer to
  // stop.
  return "unknown";
}

// Finds a kind by trying the values from 0 up and comparing their names, so there is no second
// table to keep in step. On failure k keeps its value.
bool event_kind_from_name(std::string_view name, event::kind& k) {
  // The search ends at the first value without a name, so the kinds must be numbered from 0
  // without gaps. The upper bound only limits the loop.
  for (int i = 0; i <= static_cast<int>(event::kind::quit) + 64; ++i) {
    const auto candidate = static_cast<event::kind>(i);
    const std::string_view n = event_kind_name(candidate);
    // Tested before the comparison, so the word "unknown" in a file is not taken for a kind.
    if (n == "unknown") break;
    if (n == name) {
      k = candidate;
      return true;
    }
  }
  return false;
}

// Compares the same fields that an event line carries, so a field added to the format belongs here
// too.
bool same_event(const event& a, const event& b) {
  return a.type == b.type && a.key == b.key && a.button == b.button && a.finger == b.finger &&
         a.position == b.position && a.delta == b.delta && a.finger_slot == b.finger_slot;
}

// Writes every line that header() requires, in a fixed order although the reader takes any. It
// ends with "frames", so the first frame block can follow directly.
std::string format_replay_header(const replay_header& h) {
  std::string out = fmt::format("{} {}\n", replay_magic, replay_format_version);
  out += fmt::format("game {}\n", quote_word(h.game_version));
  out += fmt::format("build {}\n", quote_word(h.build_id));
  out += fmt::format("content {}\n", quote_word(h.content_digest));
  out += fmt::format("seed {}\n", h.seed);
  out += fmt::format("dt {}\n", number_text(h.frame_time));
  out += fmt::format("screen {} {}\n", h.screen_width, h.screen_height);
  // Platform and build kind go out without quotes, because the reader refuses them quoted.
  out += fmt::format("platform {}\n", h.platform);
  out += fmt::format("build-kind {}\n", h.build_kind);
  out += fmt::format("level {}\n", h.level);
  out += fmt::format("scene {}\n", quote_word(h.scene));
  for (const replay_pref& p : h.prefs) {
    // The type held by the value decides the kind word, and what is neither int nor float is
    // written as a string.
    if (const auto* i = std::get_if<std::int32_t>(&p.value))
      out += fmt::format("pref int {} {}\n", quote_word(p.key), *i);
    else if (const auto* f = std::get_if<float>(&p.value))
      out += fmt::format("pref float {} {}\n", quote_word(p.key), number_text(*f));
    else
      out += fmt::format("pref string {} {}\n", quote_word(p.key), quote_word(std::get<std::string>(p.value)));
  }
  out += "frames\n";
  return out;
}

// Gives the block for one frame: a bot line if the bot changed, the frame line, then one line for
// each event. A frame of 0.5 seconds without events or bot change is just "f 0.5 0".
std::string format_replay_frame(float dt, const std::vector<event>& events,
                                const std::optional<replay_bot_change>& bot) {
  std::string out;
  // Must come before the frame line, since the reader ties a bot line to the frame after it.
  if (bot) out = bot->on ? fmt::format("a on {} {}\n", number_text(bot->skill), bot->seed) : std::string("a off\n");
  out += fmt::format("f {} {}\n", number_text(dt), events.size());
  for (const event& e : events)
    out += fmt::format("e {} {} {} {} {} {} {} {} {}\n", event_kind_name(e.type), quote_word(e.key), e.button, e.finger,
                       number_text(e.position.x), number_text(e.position.y), number_text(e.delta.x),
                       number_text(e.delta.y), e.finger_slot);
  return out;
}

// The number must equal the count of frame blocks written before it, or parse_replay() refuses the
// file.
std::string format_replay_end(std::uint64_t frames) { return fmt::format("end {}\n", frames); }

std::optional<replay> parse_replay(std::string_view text, std::string& error) {
  // Refuses oversized text before any of it is split or copied; this error carries no line number.
  if (text.size() > max_replay_bytes) {
    error = fmt::format("the replay is larger than {} bytes", max_replay_bytes);
    return std::nullopt;
  }
  return reader(text).run(error);
}

}  // namespace km::app
