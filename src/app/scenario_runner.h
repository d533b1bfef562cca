// The scenario runner: reads one command per line, runs frames with the session's fixed frame
// time, and reports. Exit codes: 0 passed, 1 an expectation failed, 2 the script is malformed.
// Every line is checked before the first frame runs, so a typo at the end fails at once.
//
// Commands and conditions are tables: each engine layer adds its own with add_command and
// add_condition, so scripts and in-process tests share one implementation.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_session.h"
#include "app/script_lexer.h"
#include "app/script_value.h"

namespace km::app {

class scenario_runner;

struct step_outcome {
  enum class kind { ok, failed, malformed } result = kind::ok;
  std::string message;  // for failed: "expected ..., got ..."; for malformed: the reason
  static step_outcome ok() { return {}; }
  static step_outcome fail(std::string m) { return {kind::failed, std::move(m)}; }
  static step_outcome bad(std::string m) { return {kind::malformed, std::move(m)}; }
};

struct condition_value {
  bool holds = false;
  std::string actual;  // what was seen, for the failure line
};

using step_fn = std::function<step_outcome(scenario_runner&)>;
using condition_fn = std::function<condition_value(scenario_runner&)>;

// A compiler turns a line's words (after the command word) into a step, or sets `error`.
using command_compiler = std::function<step_fn(std::span<const token> args, std::string& error)>;
using condition_compiler = std::function<condition_fn(std::span<const token> args, std::string& error)>;

class scenario_runner {
 public:
  scenario_runner(game_session& session, std::ostream& out);

  void add_command(std::string name, command_compiler c);
  void add_condition(std::string name, condition_compiler c);
  // A command of the fixed grammar whose layer this build does not have yet.
  void reserve_command(std::string name, std::string needs);

  struct compiled_step {
    int line;
    step_fn fn;
  };
  struct compiled_script {
    std::vector<compiled_step> steps;
    std::string error;  // "line L: reason" for a malformed script; then steps are incomplete
  };

  // Checks and compiles every line without running anything (no frame, no game state).
  compiled_script compile(std::istream& script) const;

  // Runs a whole script; prints the outcome lines and returns the exit code.
  int run(std::istream& script);
  int run_text(std::string_view script);

  // Compiles the words of a condition (used by expect, until and not).
  condition_fn compile_condition(std::span<const token> words, std::string& error) const;

  game_session& session() { return session_; }
  std::ostream& out() { return out_; }
  void advance_frame();
  void advance_frames(long long n);
  int line() const { return line_; }

 private:
  game_session& session_;
  std::ostream& out_;
  std::map<std::string, command_compiler, std::less<>> commands_;
  std::map<std::string, condition_compiler, std::less<>> conditions_;
  int line_ = 0;
};

// Installs the commands and conditions of the runtime core (frames, seconds, expect, until,
// pref, static, log, time_scale, frame, game_time, suspended, not) and reserves the rest of
// the grammar.
void install_core_commands(scenario_runner& r);

// Installs scene, send, dump and the conditions field, active, exists, scene and count.
void install_content_commands(scenario_runner& r);

// Installs tap, touch, drag, key, mouse, move and screenshot (the window and input layer).
void install_input_commands(scenario_runner& r);

// Installs click and the condition text (the UI layer).
void install_ui_commands(scenario_runner& r);

// Installs ad load|show and the condition ad ready|showing (the ad network stand-in).
void install_ad_commands(scenario_runner& r);
void install_autoplay_commands(scenario_runner& r);
// Installs window focus lost and pad (src/app/desktop).
void install_desktop_commands(scenario_runner& r);

// Words of a condition joined back for messages.
std::string join_words(std::span<const token> words);

}  // namespace km::app
