// Values and comparisons of scenario scripts: integers, reals, true/false and "quoted text".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/script_lexer.h"

namespace km::app {

using script_value = std::variant<bool, long long, double, std::string>;

enum class compare_op { eq, ne, lt, le, gt, ge };

std::optional<compare_op> parse_op(std::string_view s);
std::string_view op_text(compare_op op);

// A word as a value: quoted words are text; true/false; whole numbers; reals. Unquoted words
// that are none of these are refused (text must be quoted).
std::optional<script_value> parse_value(const token& t);

std::string value_text(const script_value& v);

// A number as the game stores reals (32 bits): integers and reals inside that range; anything
// else, text or a real too large for it, is none (never infinity).
std::optional<float> as_float32(const script_value& v);

// One step (frames, seconds, drag, until's timeout) covers at most this much, so that every
// script ends: an hour of game time, or a million frames (over four hours at 60 per second).
inline constexpr long long max_step_frames = 1'000'000;
inline constexpr double max_step_seconds = 3600.0;

// A whole number of frames, 0 to max_step_frames; on failure `error` says why, naming `what`.
std::optional<long long> parse_frame_count(const token& t, std::string_view what, std::string& error);
// A number of seconds, 0 to max_step_seconds; on failure `error` says why, naming `what`.
std::optional<double> parse_step_seconds(const token& t, std::string_view what, std::string& error);

struct compare_result {
  bool holds = false;
  std::string error;  // kinds that cannot be compared with this operator
};
compare_result compare(const script_value& actual, compare_op op, const script_value& expected);

}  // namespace km::app
