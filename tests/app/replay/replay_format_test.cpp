// The replay file reads back bit for bit what was written, and refuses every damaged form
// (another format version, a cut-short recording, numbers that are not numbers) in one line
// naming where, rather than playing back something else.
#include "app/replay/replay_format.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace km::app {
namespace {

using input::event;

// Gathers boundary values for each part of the format, so that a writer or reader that rounds,
// narrows or drops something shows up in the round trip. The damage cases further down search for
// pieces of this replay's text, such as "level 9" or "f 0.1 0", so a value changed here must be
// changed there too.
replay sample_replay() {
  replay r;
  replay_header& h = r.header;
  h.game_version = "0.1.0";
  h.build_id = "0123abcd";
  h.content_digest = "feedface00000000";
  // The largest unsigned 32-bit number; the damaged file with seed 4294967296 is one past it.
  h.seed = 4294967295u;
  h.frame_time = 1.0f / 60.0f;
  h.screen_width = 800;
  h.screen_height = 600;
  h.platform = "desktop";
  h.build_kind = "debug";
  h.level = 9;
  h.scene = "boot scene";
  // The lowest 32-bit integer, written as a subtraction because 2147483648 does not fit an int.
  // The other entries cover a fraction with no exact form, the smallest float above zero, a name
  // and a text that need escapes, and an empty text.
  h.prefs = {{"total_coins", std::int32_t{-2147483647 - 1}},
             {"sen_value", 1.0f / 3.0f},
             {"tiny", std::numeric_limits<float>::denorm_min()},
             {"name with \"quotes\" and \\", std::string("line\nbreak\ttab \x01\x7f end \"q\"")},
             {"empty", std::string()}};
  replay_frame a;
  a.dt = 0.016666668f;
  event down;
  down.type = event::kind::finger_down;
  down.finger = -9223372036854775807LL - 1;
  // Negative zero equals plain zero under ==, so losing its sign is caught only by a check that
  // looks at the sign bit.
  down.position = {640.25f, -0.0f};
  down.finger_slot = 2;
  event key;
  key.type = event::kind::key_down;
  key.key = "left shift";
  event wheel;
  wheel.type = event::kind::wheel;
  wheel.delta = {0.0f, -1e30f};
  a.events = {down, key, wheel};
  // 4000000000 is above 2147483647, so reading it as a signed 32-bit number would fail.
  a.bot = replay_bot_change{true, 0.8f, 4000000000u};
  replay_frame empty;
  empty.dt = 0.1f;
  // The text for a bot turned off is just "a off", with no numbers, which is why the comparison
  // below looks at the numbers only when the bot is on.
  empty.bot = replay_bot_change{false, 0.0f, 0};
  replay_frame b;
  // Just inside the 60 second limit; the damage case uses 61.
  b.dt = 59.5f;
  // One event of each kind, relying on quit being the last enumerator: a kind added after it would
  // be left out here. The button starts at -1, and sevenths give positions with no exact decimal
  // form.
  for (int k = 0; k <= static_cast<int>(event::kind::quit); ++k) {
    event e;
    e.type = static_cast<event::kind>(k);
    e.button = k - 1;
    e.position = {static_cast<float>(k) / 7.0f, 1e-7f * static_cast<float>(k)};
    b.events.push_back(e);
  }
  r.frames = {a, empty, b};
  return r;
}

// Puts a whole file together in its fixed order: header, frames, then the end line with the frame
// count, so three frames close with "end 3".
std::string text_of(const replay& r) {
  std::string t = format_replay_header(r.header);
  for (const replay_frame& f : r.frames) t += format_replay_frame(f.dt, f.events, f.bot);
  t += format_replay_end(r.frames.size());
  return t;
}

// Tells 0.0 from -0.0 by the sign bit, which == alone cannot. Two NaNs of the same sign count as
// the same, whatever their other bits.
bool same_bits(float a, float b) { return std::signbit(a) == std::signbit(b) && (a == b || (a != a && b != b)); }

TEST(ReplayFormat, ReadsBackBitForBitWhatWasWritten) {
  const replay in = sample_replay();
  std::string error;
  const auto out = parse_replay(text_of(in), error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->header, in.header);
  // Has to stop the test on a mismatch, because the loop indexes both lists with the same number.
  ASSERT_EQ(out->frames.size(), in.frames.size());
  for (std::size_t i = 0; i < in.frames.size(); ++i) {
    EXPECT_TRUE(same_bits(out->frames[i].dt, in.frames[i].dt)) << "frame " << i;
    EXPECT_EQ(out->frames[i].bot.has_value(), in.frames[i].bot.has_value()) << "frame " << i;
    if (in.frames[i].bot && out->frames[i].bot) {
      EXPECT_EQ(out->frames[i].bot->on, in.frames[i].bot->on) << "frame " << i;
      if (in.frames[i].bot->on) {
        EXPECT_EQ(*out->frames[i].bot, *in.frames[i].bot) << "frame " << i;
      }
    }
    ASSERT_EQ(out->frames[i].events.size(), in.frames[i].events.size()) << "frame " << i;
    for (std::size_t k = 0; k < in.frames[i].events.size(); ++k) {
      const event& a = in.frames[i].events[k];
      const event& b = out->frames[i].events[k];
      EXPECT_TRUE(same_event(a, b)) << "frame " << i << " event " << k << " (" << event_kind_name(a.type) << ")";
      EXPECT_TRUE(same_bits(a.position.y, b.position.y));  // -0 stays -0
    }
  }
  // And it is the same text when written again, so two recordings of one run compare equal.
  EXPECT_EQ(text_of(*out), text_of(in));
}

TEST(ReplayFormat, EveryEventKindHasANameThatReadsBack) {
  for (int k = 0; k <= static_cast<int>(event::kind::quit); ++k) {
    const auto kind = static_cast<event::kind>(k);
    // Starts as quit, so for every other kind a lookup that reports success without setting the
    // result is noticed.
    event::kind back = event::kind::quit;
    ASSERT_TRUE(event_kind_from_name(event_kind_name(kind), back)) << event_kind_name(kind);
    EXPECT_EQ(back, kind);
  }
  event::kind unused{};
  EXPECT_FALSE(event_kind_from_name("unknown", unused));
  EXPECT_FALSE(event_kind_from_name("", unused));
}

// Every cut of a good file short of its end is refused as cut short, never played as a
// shorter run.
TEST(ReplayFormat, EveryTruncationIsRefused) {
  const std::string full = text_of(sample_replay());
  // Stops before the full length, since the uncut text is valid. Cut 0 is the empty file, and the
  // last cut loses only the final line end.
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::string error;
    EXPECT_FALSE(parse_replay(std::string_view(full).substr(0, n), error)) << "cut at byte " << n;
    EXPECT_FALSE(error.empty()) << "cut at byte " << n;
  }
  std::string error;
  // Searches from the back because the sample's escaped text also contains "end ". Cutting here
  // leaves only complete lines, so the missing end line is the sole reason to refuse.
  const std::string no_end = full.substr(0, full.rfind("end "));
  ASSERT_FALSE(parse_replay(no_end, error));
  EXPECT_NE(error.find("without its \"end\" line (the recording was cut short)"), std::string::npos) << error;
}

TEST(ReplayFormat, RefusesDamagedFilesNamingTheLine) {
  const std::string good = text_of(sample_replay());
  // Changes only the first match. A pattern that no longer occurs in the sample fails by name
  // here, instead of leaving the text undamaged and the failure hard to trace.
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string t = good;
    const auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  struct damaged {
    const char* name;
    std::string text;
    const char* says;
  };
  const std::vector<damaged> cases = {
      {"another version", replaced("kestrelmoor-replay 1\n", "kestrelmoor-replay 2\n"),
       "line 1: the replay is of format version 2; this game reads version 1"},
      {"not a replay", "PK\x03\x04 something else\n", "line 1: this is not a replay of this game"},
      {"empty", "", "line 1: the file is empty"},
      {"no header end", good.substr(0, good.find("frames\n")), "the header has no \"frames\" line"},
      {"header line missing", replaced("seed 4294967295\n", ""), "the header has no \"seed\" line"},
      {"header line twice", replaced("seed 4294967295\n", "seed 1\nseed 2\n"), "line 6: \"seed\" is given twice"},
      {"seed out of range", replaced("seed 4294967295\n", "seed 4294967296\n"), "\"seed\" takes a whole number"},
      {"frame time nan", replaced("dt 0.016666668\n", "dt nan\n"), "\"dt\" takes a frame time"},
      {"frame time zero", replaced("dt 0.016666668\n", "dt 0\n"), "\"dt\" takes a frame time"},
      {"screen too small", replaced("screen 800 600\n", "screen 8 600\n"), "\"screen\" takes a width"},
      {"unknown platform", replaced("platform desktop\n", "platform amiga\n"), "\"platform\" takes android"},
      {"level beyond the game", replaced("level 9\n", "level 31\n"), "\"level\" takes a level number"},
      {"unknown header line", replaced("level 9\n", "level 9\ncheat on\n"), "\"cheat\" is not a header line"},
      {"profile key twice", replaced("pref string \"empty\" \"\"\n", "pref int \"total_coins\" 1\n"),
       "the profile key \"total_coins\" is given twice"},
      {"profile int too big", replaced("-2147483648", "2147483648"), "is not a 32-bit whole number"},
      {"profile float infinite", replaced("pref float \"sen_value\" 0.33333334", "pref float \"sen_value\" inf"),
       "is not a finite number"},
      {"unclosed quote", replaced("scene \"boot scene\"", "scene \"boot scene"), "a quoted word is not closed"},
      {"bad escape", replaced("scene \"boot scene\"", "scene \"boot\\q\""), "an escape other than"},
      {"frame count too large", replaced("f 0.1 0\n", "f 0.1 4097\n"), "an event count up to 4096"},
      {"bot skill beyond 1", replaced("a on 0.8 4000000000\n", "a on 1.5 4000000000\n"), "a bot line takes"},
      {"bot without its frame", replaced("a off\nf 0.1 0\n", "a off\na off\n"), "followed by a frame line"},
      {"frame too long", replaced("f 0.1 0\n", "f 61 0\n"), "a length from 0 to 60 seconds"},
      {"events missing", replaced("f 0.1 0\n", "f 0.1 1\n"), "an event line takes"},
      {"unknown event", replaced("e wheel", "e tilt"), "\"tilt\" is not an input event kind"},
      {"event position nan", replaced("640.25 -0", "nan -0"), "are finite numbers"},
      {"event short", replaced("e key_down \"left shift\" 0 0 0 0 0 0 -1", "e key_down \"left shift\""),
       "an event line takes"},
      {"end count wrong", replaced("end 3\n", "end 4\n"), "\"end\" counts 4 frames but the file holds 3"},
      {"after the end", good + "f 0.1 0\n", "there is more after the \"end\" line"},
      {"blank line", replaced("frames\n", "frames\n\n"), "an empty line"},
      {"two spaces", replaced("seed 4294967295", "seed  4294967295"), "two spaces in a row"},
      {"no line end", good.substr(0, good.size() - 1), "the last line has no line end"},
  };
  for (const damaged& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_replay(c.text, error)) << c.name;
    // Looks for a part of the message only, so the wording around it may change without touching
    // the table.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
  }
}

}  // namespace
}  // namespace km::app
