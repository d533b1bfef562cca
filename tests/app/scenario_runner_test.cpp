/*
 * Feeds short scripts to the scenario runner on a real game session and checks the returned code,
 * the last line printed and the state left behind. A script that passes gives 0, a condition that
 * does not hold gives 1, and a line that cannot be accepted gives 2. Scripts are checked as a
 * whole before they run, so the tests of malformed lines also require the frame count to stay at
 * 0. Runs within one test share the session, so time, profile values and fields carry over from
 * one script to the next. The word splitter is tested alone at the end, without a session.
 */
#include "app/scenario_runner.h"

#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/static_fields.h"

namespace km::app {
namespace {

// Logs a line once the game has run a given number of seconds, as game code logs its progress.
class timed_logger : public behaviour {
  KM_COMPONENT(timed_logger, behaviour)
 public:
  void on_update() override {
    // The time stays past 0.5 s once reached, so the flag is what keeps the line from being logged
    // again on every later frame.
    if (!said_ && eng().time().time >= 0.5) {
      log::info("level number is greater than what we have made");
      said_ = true;
    }
  }

 private:
  bool said_ = false;
};

// These live outside the fixture because the registry is given their addresses; tests can then
// compare what a script sets with the variable itself.
int level_no = 0;
bool game_over = false;

class runner_test : public ::testing::Test {
 protected:
  runner_test() {
    log::set_echo(false);
    options_.in_memory_profile = true;
    // The registry is one object for the process and a new fixture is made for every test, so each
    // name added here is removed again in the destructor.
    static_fields::instance().add("RunnerProbe.level_no", &level_no);
    static_fields::instance().add("RunnerProbe.game_over", &game_over);
    // The variables outlive each test, so they are reset or the values of an earlier test would
    // remain.
    level_no = 0;
    game_over = false;
  }
  ~runner_test() override {
    static_fields::instance().remove("RunnerProbe.level_no");
    static_fields::instance().remove("RunnerProbe.game_over");
    log::set_echo(true);
  }

  // Clears the output first, so last_line() sees only this script. The runner is new on each call,
  // but the session is the fixture's own and keeps its state.
  int run(std::string_view script) {
    out_.str("");
    scenario_runner r(session_, out_);
    return r.run_text(script);
  }
  // Drops one closing line end, then takes what follows the last one left: "a\nb\n" gives "b".
  // Output of a single line is returned whole, and empty output gives an empty string.
  std::string last_line() const {
    std::string s = out_.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
  }

  session_options options_;
  game_session session_{options_};
  std::ostringstream out_;
};

TEST_F(runner_test, log_condition_sees_only_lines_after_the_mark) {
  // Logged before the script's "log mark", so the script's "expect not log" proves that older
  // lines are ignored.
  log::info("before the mark");
  session_.eng().create_object("logger").add_component<timed_logger>();
  EXPECT_EQ(run("log mark\n"
                "expect not log \"before the mark\"\n"
                "until log \"level number is greater than what we have made\" timeout 2\n"
                "expect time_scale == 1\n"),
            0)
      << out_.str();
  EXPECT_EQ(last_line(), "scenario passed: 4 steps");
  // The line appears on the first frame at which 0.5 s of game time have passed.
  EXPECT_EQ(session_.eng().time().frame_count, 30u);
}

TEST_F(runner_test, class_wide_fields_are_set_and_compared_by_kind) {
  EXPECT_EQ(run("static set RunnerProbe.level_no 7\n"
                "expect static RunnerProbe.level_no == 7\n"
                "static set RunnerProbe.game_over true\n"
                "expect static RunnerProbe.game_over == true\n"),
            0)
      << out_.str();
  // Reads the variables directly, since the script's own comparison could agree with itself
  // without the value ever reaching them.
  EXPECT_EQ(level_no, 7);
  EXPECT_TRUE(game_over);

  // A value of the wrong kind or an unknown field name makes the line unacceptable, hence code 2.
  // Ordering a true/false field with < is accepted as a line but fails as a condition, hence code
  // 1 below, with the actual value in the message.
  EXPECT_EQ(run("static set RunnerProbe.level_no \"three\"\n"), 2);
  EXPECT_EQ(last_line(), "line 1: RunnerProbe.level_no is an integer");
  EXPECT_EQ(run("expect static RunnerProbe.levelno == 1\n"), 2);
  EXPECT_EQ(last_line(), "line 1: no class-wide field RunnerProbe.levelno");
  EXPECT_EQ(run("expect static RunnerProbe.game_over < true\n"), 1);
  EXPECT_EQ(last_line(),
            "line 1: expected static RunnerProbe.game_over < true, got true (true/false compare only with == or !=)");
}

TEST_F(runner_test, a_malformed_line_anywhere_runs_no_frame) {
  struct row {
    const char* script;
    const char* line;
  };
  // The first three scripts open with a valid "frames 10" before the bad line. If lines ran as
  // they were read, those ten frames would show in the count checked after the loop.
  const row rows[] = {
      {"frames 10\nfrobnicate\n", "line 2: unknown command 'frobnicate'"},
      {"frames 10\nexpect frame\n", "line 2: frame needs OP VALUE (OP is one of == != < <= > >=)"},
      {"frames 10\nexpect frame =< 3\n", "line 2: '=<' is not a comparison (use == != < <= > >=)"},
      {"frames -1\n", "line 1: frames needs a whole number of frames, 0 or more (got '-1')"},
      {"seconds soon\n", "line 1: seconds needs a number of seconds (got 'soon')"},
      {"until frame > 3 timeout\n", "line 1: timeout needs a number of seconds"},
      {"pref set int coins 1.5\n", "line 1: '1.5' is not a 32-bit integer"},
      {"pref set int coins 4294967296\n", "line 1: '4294967296' is not a 32-bit integer"},
      {"pref set bool coins 1\n", "line 1: unknown pref kind 'bool' (int, float or string)"},
      {"pref get coins\n", "line 1: pref takes 'set int|float|string KEY VALUE' or 'dump'"},
      {"expect log unquoted\n", "line 1: log needs one \"quoted line\""},
      {"expect pref name == \"open\n", "line 1: unterminated quoted text"},
      {"expect not\n", "line 1: a condition is missing"},
      {"expect text name:label\n", "line 1: text needs PATH OP VALUE (OP is one of == != < <= > >=)"},
      {"expect game_time > soon\n", "line 1: 'soon' is not a value (integer, real, true/false or \"quoted text\")"},
      {"expect suspended now\n", "line 1: suspended takes no words"},
      {"ad play video\n", "line 1: ad takes 'load PLACEMENT' or 'show PLACEMENT'"},
      {"expect ad loaded video\n", "line 1: ad needs 'ready PLACEMENT' or 'showing [PLACEMENT]'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(run(r.script), 2);
    EXPECT_EQ(last_line(), r.line);
  }
  EXPECT_EQ(session_.eng().time().frame_count, 0u);
}

// Counts and waits from a script are bounded, so every script ends, and numbers that would turn
// into infinity (or NaN) in the game are refused where they are read.
TEST_F(runner_test, counts_waits_and_reals_beyond_their_bounds_are_malformed) {
  struct row {
    const char* script;
    const char* line;
  };
  // The two long frame counts differ in that the first fits 64 bits and the second does not, yet
  // both must give the same message with the number as written. For waits, 1e30 is a readable
  // number above the limit, while 1e999 is too large even for a double and is refused as no
  // number. 1e39 fits a double but not a 32-bit float, whose largest value is about 3.4e38.
  const row rows[] = {
      {"frames 99999999999999\n", "line 1: frames takes at most 1000000 frames (got 99999999999999)"},
      {"frames 99999999999999999999999\n", "line 1: frames takes at most 1000000 frames (got 99999999999999999999999)"},
      {"frames 1000001\n", "line 1: frames takes at most 1000000 frames (got 1000001)"},
      {"frames 1.5\n", "line 1: frames needs a whole number of frames, 0 or more (got '1.5')"},
      {"frames nan\n", "line 1: frames needs a whole number of frames, 0 or more (got 'nan')"},
      {"seconds 1e30\n", "line 1: seconds takes at most 3600 seconds (got 1e30)"},
      {"seconds 3600.5\n", "line 1: seconds takes at most 3600 seconds (got 3600.5)"},
      {"seconds nan\n", "line 1: seconds needs a number of seconds (got 'nan')"},
      {"seconds inf\n", "line 1: seconds needs a number of seconds (got 'inf')"},
      {"seconds -0.5\n", "line 1: seconds needs a number of seconds, 0 or more (got -0.5)"},
      {"until frame > 3 timeout 1e30\n", "line 1: timeout takes at most 3600 seconds (got 1e30)"},
      {"until frame > 3 timeout 1e999\n", "line 1: timeout needs a number of seconds (got '1e999')"},
      {"until frame > 3 timeout nan\n", "line 1: timeout needs a number of seconds (got 'nan')"},
      {"until frame > 3 timeout -1\n", "line 1: timeout needs a number of seconds, 0 or more (got -1)"},
      {"drag 0 0 10 10 1e30\n", "line 1: drag takes at most 3600 seconds (got 1e30)"},
      {"pref set float sen_value 1e39\n", "line 1: '1e39' is not a real number that fits 32 bits"},
      {"pref set float sen_value nan\n", "line 1: 'nan' is not a real number that fits 32 bits"},
      {"static set RunnerProbe.level_no 1e300\n", "line 1: '1e300' is not a value for RunnerProbe.level_no"},
      {"send name:x go 1e39\n", "line 1: '1e39' does not fit a 32-bit real"},
      {"tap 1e39 0\n", "line 1: tap needs X Y (pixels from the bottom left)"},
      {"move 0 -inf\n", "line 1: move needs X Y (pixels from the bottom left)"},
      {"autoplay on nan\n", "line 1: autoplay takes 'on [SKILL]' (0 to 1) or 'off'"},
      {"autoplay on 1.5\n", "line 1: autoplay takes 'on [SKILL]' (0 to 1) or 'off'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(run(r.script), 2);
    EXPECT_EQ(last_line(), r.line);
  }
  EXPECT_EQ(session_.eng().time().frame_count, 0u);
}

TEST_F(runner_test, waits_at_their_bound_are_accepted_and_huge_reals_still_compare) {
  // Only compiled, because running it would mean a million frames and hours of game time. The
  // values are exactly the limits, while the test above refuses 1000001 frames and 3600.5 seconds.
  std::istringstream script(
      "frames 1000000\nseconds 3600\nuntil frame > 3 timeout 3600\n"
      "drag 0 0 1 1 3600\n");
  scenario_runner r(session_, out_);
  const auto compiled = r.compile(script);
  EXPECT_EQ(compiled.error, "");
  EXPECT_EQ(compiled.steps.size(), 4u);
  EXPECT_EQ(session_.eng().time().frame_count, 0u);  // compiling runs nothing
  // Beyond 32 bits a real has no stored form; it compares as written rather than as infinity.
  EXPECT_EQ(run("expect game_time < 1e300\nexpect not game_time > 1e300\nexpect frame > -1e300\n"), 0) << out_.str();
}

TEST_F(runner_test, reals_compare_at_stored_precision) {
  // A stored 0.1 is about 0.1000000015 as a 32-bit float, so comparing it with the double 0.1
  // would fail; the script's number must be rounded the same way first. 0.1000001 is still a
  // different float after rounding, so < holds. The last line compares a stored integer with a
  // real.
  EXPECT_EQ(run("pref set float sen_value 0.1\n"
                "expect pref sen_value == 0.1\n"
                "expect pref sen_value < 0.1000001\n"
                "pref set int coins 3\n"
                "expect pref coins == 3.0\n"),
            0)
      << out_.str();
}

TEST_F(runner_test, until_that_already_holds_runs_no_frame) {
  // The condition must be tested before the first frame. Tested only afterwards, the frame would
  // already be 1, equality could never hold and the wait would run into its timeout.
  EXPECT_EQ(run("until frame == 0 timeout 1\n"), 0);
  EXPECT_EQ(session_.eng().time().frame_count, 0u);
}

TEST(script_lexer, splits_words_quotes_and_comments) {
  struct row {
    const char* line;
    std::vector<std::string> words;
  };
  // Once the C++ escapes are resolved, the third line has quoted text holding \" and \\, which
  // become a quote and a backslash, and a # that stays because it is inside quotes. A line with
  // only a comment gives no words at all, while "" gives one word that is empty.
  const row rows[] = {
      {"frames 10", {"frames", "10"}},
      {"  expect\tpref a == \"x y\"  # a comment", {"expect", "pref", "a", "==", "x y"}},
      {"log \"say \\\"hi\\\" \\\\ # not a comment\"", {"log", "say \"hi\" \\ # not a comment"}},
      {"# only a comment", {}},
      {"send a b \"\"", {"send", "a", "b", ""}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    lex_result lx = lex_line(r.line);
    EXPECT_TRUE(lx.error.empty()) << lx.error;
    std::vector<std::string> got;
    for (const auto& t : lx.tokens) got.push_back(t.text);
    EXPECT_EQ(got, r.words);
  }
  // Refused instead of being split into ab and c or joined into one word.
  EXPECT_EQ(lex_line("expect pref a == ab\"c\"").error, "a quote inside a word; put spaces around quoted text");
}

}  // namespace
}  // namespace km::app
