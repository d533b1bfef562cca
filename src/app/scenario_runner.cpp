/*
 * Turns a scenario script into a list of steps and then runs them against the game session. Each
 * command or condition word is looked up in a map of compilers, which the constructor fills
 * through the install functions. compile builds a step_fn for each line that holds words and stops
 * at the first error; run starts executing only when the whole script compiled. Steps get the
 * runner itself, through which they reach the session and advance frames.
 */
#include "app/scenario_runner.h"

#include <istream>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

namespace km::app {

std::string join_words(std::span<const token> words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out.push_back(' ');
    // Quoted words get their quotes and escapes back, so the text 10 and the number 10 look
    // different in a message.
    out += w.quoted ? value_text(script_value(w.text)) : w.text;
  }
  return out;
}

scenario_runner::scenario_runner(game_session& session, std::ostream& out) : session_(session), out_(out) {
  install_core_commands(*this);
  install_content_commands(*this);
  install_input_commands(*this);
  install_ui_commands(*this);
  install_ad_commands(*this);
  install_autoplay_commands(*this);
  install_desktop_commands(*this);
}

void scenario_runner::add_command(std::string name, command_compiler c) { commands_[std::move(name)] = std::move(c); }

void scenario_runner::add_condition(std::string name, condition_compiler c) {
  conditions_[std::move(name)] = std::move(c);
}

void scenario_runner::reserve_command(std::string name, std::string needs) {
  // A real command wins in either order: an existing entry is kept here, and a later add_command
  // overwrites the reserved one.
  if (commands_.count(name)) return;
  std::string word = name;
  // The returned step is empty, so a script using the word is refused while compiling, before any
  // frame runs.
  commands_[std::move(name)] = [word, needs](std::span<const token>, std::string& error) -> step_fn {
    error = fmt::format("'{}' is not available in this build yet (it needs {})", word, needs);
    return {};
  };
}

condition_fn scenario_runner::compile_condition(std::span<const token> words, std::string& error) const {
  if (words.empty()) {
    error = "a condition is missing";
    return {};
  }
  const token& head = words.front();
  // Only an unquoted not negates. The rest is compiled by recursion, so "not not X" holds exactly
  // when X does.
  if (!head.quoted && head.text == "not") {
    condition_fn inner = compile_condition(words.subspan(1), error);
    if (!inner) return {};
    return [inner](scenario_runner& r) {
      condition_value v = inner(r);
      // The actual text stays as the inner condition gave it, so a failure line still shows what
      // was seen.
      v.holds = !v.holds;
      return v;
    };
  }
  auto it = head.quoted ? conditions_.end() : conditions_.find(head.text);
  if (it == conditions_.end()) {
    error = fmt::format("unknown condition '{}'", head.text);
    return {};
  }
  return it->second(words.subspan(1), error);
}

void scenario_runner::advance_frame() { session_.step_frame(); }

void scenario_runner::advance_frames(long long n) {
  for (long long i = 0; i < n; ++i) advance_frame();
}

int scenario_runner::run_text(std::string_view script) {
  // The stream needs a string of its own, because a string_view cannot back an istringstream.
  std::istringstream in{std::string(script)};
  return run(in);
}

scenario_runner::compiled_script scenario_runner::compile(std::istream& script) const {
  compiled_script out;
  std::string text;
  int number = 0;
  while (std::getline(script, text)) {
    // Blank and comment lines count too, so the number in a message matches the line in the
    // script.
    ++number;
    lex_result lexed = lex_line(text);
    if (!lexed.error.empty()) {
      out.error = fmt::format("line {}: {}", number, lexed.error);
      return out;
    }
    if (lexed.tokens.empty()) continue;
    const token& head = lexed.tokens.front();
    auto it = head.quoted ? commands_.end() : commands_.find(head.text);
    if (it == commands_.end()) {
      out.error = fmt::format("line {}: unknown command '{}'", number, head.text);
      return out;
    }
    std::string error;
    // The span points into lexed, which is gone after this pass; a compiler must copy whatever its
    // step needs later.
    step_fn fn = it->second(std::span<const token>(lexed.tokens).subspan(1), error);
    if (!fn) {
      out.error = fmt::format("line {}: {}", number, error.empty() ? "malformed command" : error);
      return out;
    }
    out.steps.push_back({number, std::move(fn)});
  }
  // getline stops the loop both at the end of the script and on a read error; bad() tells the two
  // apart, and the line at fault is the one after the last read.
  if (script.bad()) out.error = fmt::format("line {}: the script could not be read", number + 1);
  return out;
}

int scenario_runner::run(std::istream& script) {
  compiled_script compiled = compile(script);
  if (!compiled.error.empty()) {
    out_ << compiled.error << '\n';
    out_.flush();
    return 2;
  }
  std::vector<compiled_step>& steps = compiled.steps;
  for (auto& s : steps) {
    // Set before the step runs, so that code called from the step can ask line() where it is.
    line_ = s.line;
    step_outcome o = s.fn(*this);
    if (o.result == step_outcome::kind::failed) {
      out_ << fmt::format("line {}: {}\n", s.line, o.message);
      out_.flush();
      return 1;
    }
    if (o.result == step_outcome::kind::malformed) {
      out_ << fmt::format("line {}: {}\n", s.line, o.message);
      out_.flush();
      return 2;
    }
  }
  // Counts compiled steps, not lines: a script of five lines with two blank ones reports 3 steps.
  out_ << fmt::format("scenario passed: {} steps\n", steps.size());
  out_.flush();
  return 0;
}

}  // namespace km::app
