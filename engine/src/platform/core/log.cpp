/*
 * Keeps log lines in one in-memory sink and echoes them to stderr. A caller can set a mark and
 * later ask whether an exact text was written after it.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace km::log {
namespace {

struct sink_state {
  std::vector<line> lines;
  std::size_t mark = 0;
  std::size_t errors = 0;
  bool echo = true;
  bool verbose = false;
};

sink_state& sink() {
  static sink_state s;
  return s;
}

}  // namespace

void write(level lvl, std::string_view text) {
  auto& s = sink();
  // A long session must not grow the sink without bound: drop the older half, keeping the
  // mark pointing at the same line where it survives.
  constexpr std::size_t cap = 200000;
  // With 200000 lines held, the oldest 100000 go first: a mark at 150000 becomes 50000, one at
  // 40000 becomes 0. The error count still includes dropped lines.
  if (s.lines.size() >= cap) {
    const std::size_t drop = cap / 2;
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
    s.mark = s.mark > drop ? s.mark - drop : 0;
  }
  s.lines.push_back(line{lvl, std::string(text)});
  if (lvl == level::error) ++s.errors;
  // Echo settings affect stderr only; a debug line that is not echoed is still stored and found by
  // contains_since_mark().
  if (s.echo && (lvl != level::debug || s.verbose)) {
    if (lvl == level::error) {
      std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
    } else {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
  }
}

const std::vector<line>& lines() { return sink().lines; }

void mark() { sink().mark = sink().lines.size(); }

std::size_t mark_position() { return sink().mark; }

bool contains_since_mark(std::string_view text) {
  const auto& s = sink();
  for (std::size_t i = s.mark; i < s.lines.size(); ++i) {
    if (s.lines[i].text == text) return true;
  }
  return false;
}

std::size_t error_count() { return sink().errors; }

void clear() {
  auto& s = sink();
  s.lines.clear();
  s.mark = 0;
  s.errors = 0;
}

void set_echo(bool on) { sink().echo = on; }

void set_verbose(bool on) { sink().verbose = on; }
bool verbose() { return sink().verbose; }

}  // namespace km::log
