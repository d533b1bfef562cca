// Comparison helpers for the maths tests: near-equality of glm vectors and quaternions with a
// readable failure message (gtest cannot print glm types by itself).
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/math/math.h"

namespace km::math_test {

inline std::string str(const vec2& v) { return fmt::format("({}, {})", v.x, v.y); }
inline std::string str(const vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
inline std::string str(const vec4& v) { return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w); }
inline std::string str(const quat& q) { return fmt::format("(w {}, x {}, y {}, z {})", q.w, q.x, q.y, q.z); }
inline std::string str(const color& c) { return fmt::format("(r {}, g {}, b {}, a {})", c.r, c.g, c.b, c.a); }

inline bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

template <typename V>
testing::AssertionResult near(const V& actual, const V& expected, float tolerance) {
  if (approximately(actual, expected, tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(actual) << " is not within " << tolerance << " of " << str(expected);
}

// q and -q are the same rotation.
inline testing::AssertionResult same_rotation_as(const quat& actual, const quat& expected, float tolerance) {
  if (same_rotation(actual, expected, tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(actual) << " is not the rotation " << str(expected) << " (tolerance "
                                     << tolerance << ")";
}

// Two Euler angle triples that should be equal modulo 360.
inline testing::AssertionResult same_angles(const vec3& actual, const vec3& expected, float tolerance) {
  const bool ok = std::fabs(delta_angle(actual.x, expected.x)) <= tolerance &&
                  std::fabs(delta_angle(actual.y, expected.y)) <= tolerance &&
                  std::fabs(delta_angle(actual.z, expected.z)) <= tolerance;
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(actual) << " are not the angles " << str(expected)
                                     << " (mod 360, tolerance " << tolerance << ")";
}

// Test names for parameterised tables whose rows have a `name` field.
struct case_name {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

}  // namespace km::math_test
