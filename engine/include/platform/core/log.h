// The engine's log: plain lines to standard error and to an in-memory sink that tests and
// the scenario runner read back. The game writes its "debug log" lines through info();
// engine misuse and content faults go through error(); debug() is for chatter a player need
// not see (a bot's running commentary): kept in the sink, shown on standard error only when
// verbose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace km::log {

enum class level : std::uint8_t { info, error, debug };

struct line {
  level lvl;
  std::string text;
};

// Writes one line. Lines are never split or prefixed in the sink; standard error shows error
// lines as "error: TEXT" so a reader of the terminal can tell them apart.
void write(level lvl, std::string_view text);

inline void info(std::string_view text) { write(level::info, text); }
inline void error(std::string_view text) { write(level::error, text); }
inline void debug(std::string_view text) { write(level::debug, text); }

template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
  write(level::info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
  write(level::error, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void debug(fmt::format_string<Args...> f, Args&&... args) {
  write(level::debug, fmt::format(f, std::forward<Args>(args)...));
}

// The sink keeps every line since start (or since clear()). A mark remembers a position;
// lines_since_mark() is what the runner's `log "TEXT"` condition looks at.
const std::vector<line>& lines();
void mark();
std::size_t mark_position();
bool contains_since_mark(std::string_view text);
std::size_t error_count();
void clear();

// Standard error output can be silenced (tests that provoke errors on purpose); the sink
// still records every line.
void set_echo(bool on);
// Debug lines reach standard error only while verbose (off by default).
void set_verbose(bool on);
bool verbose();

}  // namespace km::log
