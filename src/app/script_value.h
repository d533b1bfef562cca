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

struct compare_result {
  bool holds = false;
  std::string error;  // kinds that cannot be compared with this operator
};
compare_result compare(const script_value& actual, compare_op op, const script_value& expected);

}  // namespace km::app
