/*
 * Converts between script words and typed values, and compares two values. The type a word gets in
 * parse_value decides which branch of compare it later meets, so quoting a number changes the
 * comparison. value_text goes the other way, writing values for messages in the form a script
 * would use.
 */
#include "app/script_value.h"

#include <charconv>
#include <cmath>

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
    case compare_op::eq: return "==";
    case compare_op::ne: return "!=";
    case compare_op::lt: return "<";
    case compare_op::le: return "<=";
    case compare_op::gt: return ">";
    case compare_op::ge: return ">=";
  }
  return "?";
}

std::optional<script_value> parse_value(const token& t) {
  if (t.quoted) return script_value(t.text);
  const std::string& s = t.text;
  if (s == "true") return script_value(true);
  if (s == "false") return script_value(false);
  if (s.empty()) return std::nullopt;
  // Integers are tried before reals, and the number must fill the whole word: 10 is an integer,
  // 10.5 a real, and 10px neither. An integer too large for long long falls through and becomes a
  // real.
  long long i = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
  if (ec == std::errc() && p == s.data() + s.size()) return script_value(i);
  double d = 0.0;
  auto [q, ec2] = std::from_chars(s.data(), s.data() + s.size(), d);
  // from_chars accepts inf and nan, so the finite test is what refuses them.
  if (ec2 == std::errc() && q == s.data() + s.size() && std::isfinite(d)) return script_value(d);
  return std::nullopt;
}

std::string value_text(const script_value& v) {
  struct visitor {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(long long i) const { return std::to_string(i); }
    // Prints the full double, so a stored 0.1f shows as 0.10000000149011612 even though compare
    // treats it as equal to 0.1.
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const {
      std::string out = "\"";
      for (char c : s) {
        // Escapes the same two characters that lex_line unescapes, so the printed text reads back
        // as the same word.
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
      }
      return out + "\"";
    }
  };
  return std::visit(visitor{}, v);
}

namespace {

template <typename T>
bool apply(const T& a, compare_op op, const T& b) {
  switch (op) {
    case compare_op::eq: return a == b;
    case compare_op::ne: return a != b;
    case compare_op::lt: return a < b;
    case compare_op::le: return a <= b;
    case compare_op::gt: return a > b;
    case compare_op::ge: return a >= b;
  }
  return false;
}

// true and false are not numbers here, so comparing true with 1 ends in the error below rather
// than in a match.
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
  // Two integers are compared exactly and must be caught before the real branch: as floats,
  // 16777217 and 16777216 would be equal.
  if (ai && ei) {
    r.holds = apply(*ai, op, *ei);
    return r;
  }
  // Reached with two reals or with one integer and one real.
  if (auto a = as_number(actual), e = as_number(expected); a && e) {
    // Stored reals are 32-bit: compare at that precision so "0.1" matches a stored 0.1f.
    const double af = static_cast<float>(*a), ef = static_cast<float>(*e);
    r.holds = apply(af, op, ef);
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
    // Text is ordered character by character, so "10" is less than "9".
    r.holds = apply(std::get<std::string>(actual), op, std::get<std::string>(expected));
    return r;
  }
  // holds stays false whatever the operator, so 5 != "5" does not hold either; it reports an
  // error.
  r.error = fmt::format("cannot compare {} with {}", value_text(actual), value_text(expected));
  return r;
}

}  // namespace km::app
