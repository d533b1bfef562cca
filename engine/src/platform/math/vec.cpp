// Vector functions with branches: move-towards, spherical interpolation, spring damping, angles.
#include <cmath>

#include "platform/math/math.h"

namespace km {

namespace {

// Moves, damps, measures and turns vectors. The move-towards and damping overloads share one
// template each, so the dimensions behave alike. The turning functions split a vector into length
// and direction, get the angle from atan2 of cross and dot, and rotate within the plane of the two
// directions. Vectors too short to have a direction fall back to straight-line movement, and
// opposite ones turn through any_perpendicular.
template <typename V>
V move_towards_impl(const V& current, const V& target, float max_distance_delta) {
  const V to = target - current;
  const float sqr = dot(to, to);
  // The sign is tested separately because squaring would hide it: a negative delta moves away from
  // the target. The zero test also protects the division below.
  if (sqr == 0.0f || (max_distance_delta >= 0.0f && sqr <= max_distance_delta * max_distance_delta)) return target;
  // For an offset of (3, 4) and a delta of 2 the factor is 2 / 5, giving a step of (1.2, 1.6).
  return current + to * (max_distance_delta / std::sqrt(sqr));
}

// The spring of Game Programming Gems 4, 1.10 (as authoring tools use it), per vector.
template <typename V>
V smooth_damp_impl(const V& current, V target, V& velocity, float smooth_time, float max_speed, float dt) {
  if (!(dt > 0.0f)) return current;
  smooth_time = max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  const V original_to = target;
  const float max_change = max_speed * smooth_time;
  const float sqr = dot(change, change);
  // Limits the length as a whole instead of per component, which keeps the direction. The
  // comparison also ensures sqr is above 0 before the division.
  if (sqr > max_change * max_change) change = change * (max_change / std::sqrt(sqr));
  target = current - change;
  const V temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  V output = target + (change + temp) * e;
  // Past the target: stop on it.
  if (dot(original_to - current, output - original_to) > 0.0f) {
    output = original_to;
    velocity = V(0.0f);
  }
  return output;
}

}  // namespace

vec2 move_towards(const vec2& current, const vec2& target, float max_distance_delta) {
  return move_towards_impl(current, target, max_distance_delta);
}
vec3 move_towards(const vec3& current, const vec3& target, float max_distance_delta) {
  return move_towards_impl(current, target, max_distance_delta);
}
vec4 move_towards(const vec4& current, const vec4& target, float max_distance_delta) {
  return move_towards_impl(current, target, max_distance_delta);
}

vec2 smooth_damp(const vec2& current, const vec2& target, vec2& velocity, float smooth_time, float max_speed,
                 float dt) {
  return smooth_damp_impl(current, target, velocity, smooth_time, max_speed, dt);
}
vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time, float max_speed,
                 float dt) {
  return smooth_damp_impl(current, target, velocity, smooth_time, max_speed, dt);
}

float angle(const vec2& from, const vec2& to) {
  // Multiplied in double, as the product of two small squared lengths can underflow in float.
  const double denominator =
      std::sqrt(static_cast<double>(sqr_magnitude(from)) * static_cast<double>(sqr_magnitude(to)));
  if (denominator < 1e-15) return 0.0f;
  // atan2 of |cross| and dot stays accurate for small angles where acos(dot) does not.
  return std::atan2(std::fabs(cross(from, to)), dot(from, to)) * rad_to_deg;
}

float angle(const vec3& from, const vec3& to) {
  const double denominator =
      std::sqrt(static_cast<double>(sqr_magnitude(from)) * static_cast<double>(sqr_magnitude(to)));
  if (denominator < 1e-15) return 0.0f;
  // The magnitude is never negative, so the angle lies between 0 and 180 and carries no turning
  // sense; signed_angle adds that.
  return std::atan2(magnitude(cross(from, to)), dot(from, to)) * rad_to_deg;
}

float signed_angle(const vec3& from, const vec3& to, const vec3& axis) {
  // The cross product's side relative to axis sets the sign. Only the sign depends on axis; the
  // angle is not measured in the plane perpendicular to it.
  return angle(from, to) * sign(dot(axis, cross(from, to)));
}

float signed_angle(const vec2& from, const vec2& to) { return angle(from, to) * sign(cross(from, to)); }

vec3 any_perpendicular(const vec3& v) {
  const vec3 a{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
  // Cross with the axis least aligned with v: the result is never short.
  const vec3 other = (a.x <= a.y && a.x <= a.z) ? vec3_right : (a.y <= a.z ? vec3_up : vec3_forward);
  const vec3 p = normalized(cross(v, other));
  // A zero v has no perpendicular direction to find, so a fixed axis stands in.
  return sqr_magnitude(p) > 0.0f ? p : vec3_right;
}

vec3 slerp_unclamped(const vec3& a, const vec3& b, float t) {
  const float la = magnitude(a);
  const float lb = magnitude(b);
  // Dividing by such a length would give no usable direction, so blend in a straight line.
  if (la < vector_epsilon || lb < vector_epsilon) return lerp_unclamped(a, b, t);
  const vec3 da = a / la;
  const vec3 db = b / lb;
  const float c = dot(da, db);
  const float s = magnitude(cross(da, db));
  const float theta = std::atan2(s, c);
  // Parallel vectors span no plane to turn in, and the straight blend keeps their shared
  // direction.
  if (theta < 1e-6f) return lerp_unclamped(a, b, t);
  // Unit vector in the plane of the turn, perpendicular to da, on db's side.
  const vec3 perp = s < 1e-6f ? any_perpendicular(da) : normalized(db - da * c);
  const float phi = theta * t;
  const vec3 direction = da * std::cos(phi) + perp * std::sin(phi);
  // Length is blended apart from direction: lengths 2 and 4 at right angles with t = 0.5 give
  // length 3 at 45 degrees.
  return direction * lerp_unclamped(la, lb, t);
}

vec3 slerp(const vec3& a, const vec3& b, float t) {
  t = clamp01(t);
  // Returning the ends directly gives a and b exactly, free of rounding from the trigonometry.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return slerp_unclamped(a, b, t);
}

vec3 rotate_towards(const vec3& current, const vec3& target, float max_degrees, float max_magnitude_delta) {
  const float lc = magnitude(current);
  const float lt = magnitude(target);
  if (lc < vector_epsilon || lt < vector_epsilon) return move_towards(current, target, max_magnitude_delta);
  const vec3 dc = current / lc;
  const vec3 dt = target / lt;
  const float c = dot(dc, dt);
  const float s = magnitude(cross(dc, dt));
  const float theta = std::atan2(s, c) * rad_to_deg;
  // The length moves at its own rate, so it may still differ from the target's once the direction
  // has arrived.
  const float length = move_towards(lc, lt, max_magnitude_delta);
  if (theta <= max_degrees) return dt * length;
  // Reached for a nearly zero angle only when max_degrees is smaller still, for instance negative;
  // there is no plane to turn in.
  if (theta < 1e-6f) return move_towards(current, target, max_magnitude_delta);
  const vec3 perp = s < 1e-6f ? any_perpendicular(dc) : normalized(dt - dc * c);
  // A negative max_degrees turns away, at most until opposite to target.
  const float phi = max(max_degrees, theta - 180.0f) * deg_to_rad;
  // dc lies at angle 0 and dt at theta. With theta 120 and max_degrees -90, phi is limited to -60
  // degrees, exactly opposite the target.
  return (dc * std::cos(phi) + perp * std::sin(phi)) * length;
}

}  // namespace km
