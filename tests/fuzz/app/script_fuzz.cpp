// Arbitrary bytes as a scenario script. The lexer, value parsing and every command's and
// condition's argument checks must compile the script or refuse it with one "line L: reason"
// line: no crash, no leak, no undefined behaviour, and no frame run. Every word that reads as a
// value must also survive being written back and read again (what failure lines print).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "app/script_lexer.h"
#include "app/script_source.h"
#include "app/script_value.h"
#include "platform/core/log.h"

namespace {

using namespace km::app;

// One session for the whole run: compiling reads the command tables and the type registry,
// never the game's state, so inputs cannot affect each other through it.
scenario_runner& runner() {
  static std::ostringstream sink;
  static game_session* session = [] {
    km::log::set_echo(false);
    session_options o;
    o.in_memory_profile = true;
    o.headless = true;
    return new game_session(o);
  }();
  static scenario_runner r(*session, sink);
  return r;
}

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "script_fuzz: %s\n", what);
    std::abort();
  }
}

void check_error_line(const std::string& error) {
  require(error.starts_with("line "), "a refusal does not start with \"line \"");
  const auto colon = error.find(": ");
  require(colon != std::string::npos && colon > 5, "a refusal has no line number");
  for (std::size_t i = 5; i < colon; ++i) require(error[i] >= '0' && error[i] <= '9', "a refusal's line number");
  require(error.find('\n') == std::string::npos, "a refusal spans more than one line");
}

constexpr compare_op all_ops[] = {compare_op::eq, compare_op::ne, compare_op::lt,
                                  compare_op::le, compare_op::gt, compare_op::ge};

void check_values(std::string_view line) {
  const lex_result lexed = lex_line(line);
  std::optional<script_value> previous;
  for (const token& t : lexed.tokens) {
    const auto v = parse_value(t);
    if (!v) continue;
    // Written back (as failure lines and `join_words` do) and read again, it is the same value.
    const lex_result again = lex_line(value_text(*v));
    require(again.error.empty() && again.tokens.size() == 1, "a value's text does not lex as one word");
    const auto back = parse_value(again.tokens.front());
    require(back.has_value(), "a value's text does not read back as a value");
    const compare_result same = compare(*v, compare_op::eq, *back);
    require(same.error.empty() && same.holds, "a value's text reads back as a different value");
    (void)as_float32(*v);
    if (previous)
      for (compare_op op : all_ops) (void)compare(*previous, op, *v);
    previous = v;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_script_bytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  scenario_runner& r = runner();
  const long long frames_before = static_cast<long long>(r.session().eng().time().frame_count);

  std::istringstream in(text);
  const scenario_runner::compiled_script compiled = r.compile(in);
  if (!compiled.error.empty()) check_error_line(compiled.error);
  for (const auto& step : compiled.steps)
    require(step.line >= 1 && static_cast<bool>(step.fn), "a step without a line");
  require(static_cast<long long>(r.session().eng().time().frame_count) == frames_before, "compiling ran a frame");

  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    check_values(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
