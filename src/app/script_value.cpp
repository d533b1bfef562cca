/*
 * Parses the words of a script into typed values, prints them back and compares them. parse_value
 * picks the type, and the frame and second parsers build on it to add range checks and messages
 * that name the caller's word. compare chooses its rule from the types of both sides: integers
 * exactly, other number pairs at 32-bit precision where they fit, and true/false or text only with
 * their own kind.
 */
#include "app/script_value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace km::app {

std::optional<compare_op> parse_op(std::string_view s) {
  if (s == "==") return compare_op::eq;
  if (s == "!=") return compare_op::ne;
  if (s == "<") return compare_op::lt;
  if (s == "<=") return compare_op::le;
  if (s == ">") return compare_op::gt;
  if (s == ">=") return compare_op::ge;
  return std::nullopt;
}

std::string_view op_text(compare_op op) {
  switch (op) {
    case compare_op::eq:
      return "==";
    case compare_op::ne:
      return "!=";
    case compare_op::lt:
      return "<";
    case compare_op::le:
      return "<=";
    case compare_op::gt:
      return ">";
    case compare_op::ge:
      return ">=";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::optional<script_value> parse_value(const token& t) {
  // Quoting decides the type before the content is looked at: "10" in quotes is text, and so is
  // "true".
  if (t.quoted) return script_value(t.text);
  const std::string& s = t.text;
  if (s == "true") return script_value(true);
  if (s == "false") return script_value(false);
  if (s.empty()) return std::nullopt;
  long long i = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
  // The whole word must be used up. "1.5" stops at the point and goes on to the real parse, as
  // does 9223372036854775808, one too large for 64 bits. from_chars takes no leading plus sign, so
  // "+5" is refused by both parses.
  if (ec == std::errc() && p == s.data() + s.size()) return script_value(i);
  double d = 0.0;
  auto [q, ec2] = std::from_chars(s.data(), s.data() + s.size(), d);
  // from_chars accepts "inf" and "nan"; the finite check turns them away, so no later range check
  // has to deal with them.
  if (ec2 == std::errc() && q == s.data() + s.size() && std::isfinite(d)) return script_value(d);
  return std::nullopt;
}

std::string value_text(const script_value& v) {
  struct visitor {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(long long i) const { return std::to_string(i); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const {
      std::string out = "\"";
      for (char c : s) {
        // Quotes and backslashes are escaped the way the script syntax writes them, so a"b is
        // shown as "a\"b".
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
      }
      return out + "\"";
    }
  };
  return std::visit(visitor{}, v);
}

std::optional<float> as_float32(const script_value& v) {
  double d = 0.0;
  if (const auto* i = std::get_if<long long>(&v))
    d = static_cast<double>(*i);
  else if (const auto* r = std::get_if<double>(&v))
    d = *r;
  else
    return std::nullopt;
  // Tested before the cast, because converting a double outside the float range is undefined
  // behaviour.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  // Values in range may still be rounded: the integer 16777217 becomes 16777216.
  return static_cast<float>(d);
}

std::optional<long long> parse_frame_count(const token& t, std::string_view what, std::string& error) {
  auto v = t.quoted ? std::nullopt : parse_value(t);
  const auto* n = v ? std::get_if<long long>(&*v) : nullptr;
  // A whole number too long for 64 bits reads as a real: still a count, only far too large.
  const auto* r = v ? std::get_if<double>(&*v) : nullptr;
  // The limit comes first so that a huge count is told the limit and not that it is no whole
  // number. 1000000 passes, 1000001 does not, and a real such as 2.5 falls through to the next
  // check.
  if ((n && *n > max_step_frames) || (r && *r > static_cast<double>(max_step_frames))) {
    error = fmt::format("{} takes at most {} frames (got {})", what, max_step_frames, t.text);
    return std::nullopt;
  }
  // A null n covers quoted words, text, true/false and reals, so "5" in quotes is refused although
  // 5 is accepted.
  if (!n || *n < 0) {
    error = fmt::format("{} needs a whole number of frames, 0 or more (got '{}')", what, t.text);
    return std::nullopt;
  }
  return *n;
}

std::optional<double> parse_step_seconds(const token& t, std::string_view what, std::string& error) {
  auto v = t.quoted ? std::nullopt : parse_value(t);
  double s = 0.0;
  if (const auto* i = v ? std::get_if<long long>(&*v) : nullptr)
    s = static_cast<double>(*i);
  else if (const auto* d = v ? std::get_if<double>(&*v) : nullptr)
    s = *d;
  else {
    error = fmt::format("{} needs a number of seconds (got '{}')", what, t.text);
    return std::nullopt;
  }
  if (s < 0.0) {
    error = fmt::format("{} needs a number of seconds, 0 or more (got {})", what, t.text);
    return std::nullopt;
  }
  // Exactly 3600 passes; only more is refused.
  if (s > max_step_seconds) {
    error = fmt::format("{} takes at most {} seconds (got {})", what, max_step_seconds, t.text);
    return std::nullopt;
  }
  return s;
}

namespace {

// Both sides share one type, so nothing is converted here. Text is ordered character by character,
// which puts "10" before "9".
template <typename T>
bool apply(const T& a, compare_op op, const T& b) {
  switch (op) {
    case compare_op::eq:
      return a == b;
    case compare_op::ne:
      return a != b;
    case compare_op::lt:
      return a < b;
    case compare_op::le:
      return a <= b;
    case compare_op::gt:
      return a > b;
    case compare_op::ge:
      return a >= b;
  }
  return false;
}

// true and false are not numbers here, so comparing true with 1 ends in an error instead of
// counting as equal.
std::optional<double> as_number(const script_value& v) {
  if (const auto* i = std::get_if<long long>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

}  // namespace

compare_result compare(const script_value& actual, compare_op op, const script_value& expected) {
  compare_result r;
  const auto* ai = std::get_if<long long>(&actual);
  const auto* ei = std::get_if<long long>(&expected);
  // Two integers are compared in full, so 16777217 and 16777216 differ. If either were written as
  // a real, both would round to the same float and compare equal.
  if (ai && ei) {
    r.holds = apply(*ai, op, *ei);
    return r;
  }
  if (auto a = as_number(actual), e = as_number(expected); a && e) {
    // Stored reals are 32-bit: compare at that precision so "0.1" matches a stored 0.1f. A value
    // beyond that range has no 32-bit form and compares as it is.
    const auto af = as_float32(*a), ef = as_float32(*e);
    // A stored 0.1f widens to about 0.10000000149 and would not equal the double 0.1; rounding
    // both sides to float first makes them match. If either side has no float form, both keep
    // their double values.
    r.holds = af && ef ? apply(static_cast<double>(*af), op, static_cast<double>(*ef)) : apply(*a, op, *e);
    return r;
  }
  if (std::holds_alternative<bool>(actual) && std::holds_alternative<bool>(expected)) {
    if (op != compare_op::eq && op != compare_op::ne) {
      r.error = "true/false compare only with == or !=";
      return r;
    }
    r.holds = apply(std::get<bool>(actual), op, std::get<bool>(expected));
    return r;
  }
  if (std::holds_alternative<std::string>(actual) && std::holds_alternative<std::string>(expected)) {
    r.holds = apply(std::get<std::string>(actual), op, std::get<std::string>(expected));
    return r;
  }
  // holds stays false for every operator, so even != between text and a number does not hold; the
  // error says why.
  r.error = fmt::format("cannot compare {} with {}", value_text(actual), value_text(expected));
  return r;
}

}  // namespace km::app
