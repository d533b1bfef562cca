// Vector helpers on glm's vec2/vec3/vec4. Every angle is in degrees; zero vectors never produce
// NaN (normalized(zero) is zero, angle with a zero vector is 0). A part of
// "platform/math/math.h", which includes them all.
#pragma once

#include <cmath>

#include "platform/math/scalar.h"
#include "platform/math/types.h"

namespace km {

// ---- products and lengths -------------------------------------------------------------------

inline float dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }
inline float dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float dot(const vec4& a, const vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The standard formula; in our left-handed frame cross(up, forward) == right.
inline vec3 cross(const vec3& a, const vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The z of the 3D cross product of (a, 0) and (b, 0): positive when b is counter-clockwise of a.
inline float cross(const vec2& a, const vec2& b) { return a.x * b.y - a.y * b.x; }

inline float sqr_magnitude(const vec2& v) { return dot(v, v); }
inline float sqr_magnitude(const vec3& v) { return dot(v, v); }
inline float sqr_magnitude(const vec4& v) { return dot(v, v); }
inline float magnitude(const vec2& v) { return std::sqrt(dot(v, v)); }
inline float magnitude(const vec3& v) { return std::sqrt(dot(v, v)); }
inline float magnitude(const vec4& v) { return std::sqrt(dot(v, v)); }

inline float distance(const vec2& a, const vec2& b) { return magnitude(b - a); }
inline float distance(const vec3& a, const vec3& b) { return magnitude(b - a); }
inline float distance(const vec4& a, const vec4& b) { return magnitude(b - a); }

// Unit vector in the direction of v; a vector shorter than 1e-5 gives zero (never NaN).
inline vec2 normalized(const vec2& v) {
  const float m = magnitude(v);
  return m > vector_epsilon ? v / m : vec2_zero;
}
inline vec3 normalized(const vec3& v) {
  const float m = magnitude(v);
  return m > vector_epsilon ? v / m : vec3_zero;
}
inline vec4 normalized(const vec4& v) {
  const float m = magnitude(v);
  return m > vector_epsilon ? v / m : vec4{0.0f};
}

// ---- component-wise --------------------------------------------------------------------------

inline vec2 scale(const vec2& a, const vec2& b) { return a * b; }
inline vec3 scale(const vec3& a, const vec3& b) { return a * b; }
inline vec4 scale(const vec4& a, const vec4& b) { return a * b; }

inline vec2 min(const vec2& a, const vec2& b) { return {min(a.x, b.x), min(a.y, b.y)}; }
inline vec3 min(const vec3& a, const vec3& b) { return {min(a.x, b.x), min(a.y, b.y), min(a.z, b.z)}; }
inline vec4 min(const vec4& a, const vec4& b) { return {min(a.x, b.x), min(a.y, b.y), min(a.z, b.z), min(a.w, b.w)}; }
inline vec2 max(const vec2& a, const vec2& b) { return {max(a.x, b.x), max(a.y, b.y)}; }
inline vec3 max(const vec3& a, const vec3& b) { return {max(a.x, b.x), max(a.y, b.y), max(a.z, b.z)}; }
inline vec4 max(const vec4& a, const vec4& b) { return {max(a.x, b.x), max(a.y, b.y), max(a.z, b.z), max(a.w, b.w)}; }

// Per-component absolute tolerance.
inline bool approximately(const vec2& a, const vec2& b, float tolerance) {
  return approximately(a.x, b.x, tolerance) && approximately(a.y, b.y, tolerance);
}
inline bool approximately(const vec3& a, const vec3& b, float tolerance) {
  return approximately(a.x, b.x, tolerance) && approximately(a.y, b.y, tolerance) && approximately(a.z, b.z, tolerance);
}
inline bool approximately(const vec4& a, const vec4& b, float tolerance) {
  return approximately(a.x, b.x, tolerance) && approximately(a.y, b.y, tolerance) &&
         approximately(a.z, b.z, tolerance) && approximately(a.w, b.w, tolerance);
}

// ---- interpolation ---------------------------------------------------------------------------

// t clamped to [0, 1].
inline vec2 lerp(const vec2& a, const vec2& b, float t) { return a + (b - a) * clamp01(t); }
inline vec3 lerp(const vec3& a, const vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline vec4 lerp(const vec4& a, const vec4& b, float t) { return a + (b - a) * clamp01(t); }
inline vec2 lerp_unclamped(const vec2& a, const vec2& b, float t) { return a + (b - a) * t; }
inline vec3 lerp_unclamped(const vec3& a, const vec3& b, float t) { return a + (b - a) * t; }
inline vec4 lerp_unclamped(const vec4& a, const vec4& b, float t) { return a + (b - a) * t; }

// Moves current in a straight line toward target by at most max_distance_delta units, never past
// it. A negative delta moves away.
vec2 move_towards(const vec2& current, const vec2& target, float max_distance_delta);
vec3 move_towards(const vec3& current, const vec3& target, float max_distance_delta);
vec4 move_towards(const vec4& current, const vec4& target, float max_distance_delta);

// Spherical interpolation of two arrows from the origin: the direction turns along the great
// circle by t of the angle between them and the length changes linearly. With a zero vector at
// either end there is no direction to turn and the result is the straight lerp. Opposite
// directions turn through a perpendicular axis chosen by the function. t clamped to [0, 1].
vec3 slerp(const vec3& a, const vec3& b, float t);
vec3 slerp_unclamped(const vec3& a, const vec3& b, float t);

// Turns current toward target by at most max_degrees and changes its length toward target's by
// at most max_magnitude_delta, never overshooting either.
vec3 rotate_towards(const vec3& current, const vec3& target, float max_degrees, float max_magnitude_delta);

// Follows target like a critically damped spring (see the float version in scalar.h); velocity
// is the caller's state in units per second, max_speed limits the speed, dt is in seconds.
vec2 smooth_damp(const vec2& current, const vec2& target, vec2& velocity, float smooth_time, float max_speed, float dt);
vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time, float max_speed, float dt);
inline vec3 smooth_damp(const vec3& current, const vec3& target, vec3& velocity, float smooth_time, float dt) {
  return smooth_damp(current, target, velocity, smooth_time, infinity, dt);
}

// ---- angles and projections ------------------------------------------------------------------

// The unsigned angle between two directions, degrees in [0, 180]; 0 when either is zero.
float angle(const vec2& from, const vec2& to);
float angle(const vec3& from, const vec3& to);

// angle(from, to) signed by the turn's sense about axis: positive when cross(from, to) points
// along axis (so signed_angle(forward, right, up) == +90), with sign(0) == +1.
float signed_angle(const vec3& from, const vec3& to, const vec3& axis);
// 2D: positive counter-clockwise (signed_angle((1,0), (0,1)) == 90).
float signed_angle(const vec2& from, const vec2& to);

// v projected onto the line along on_normal (need not be unit); zero for a zero normal.
inline vec3 project(const vec3& v, const vec3& on_normal) {
  const float sqr = dot(on_normal, on_normal);
  if (sqr < std::numeric_limits<float>::min()) return vec3_zero;
  return on_normal * (dot(v, on_normal) / sqr);
}
// v with its component along plane_normal removed.
inline vec3 project_on_plane(const vec3& v, const vec3& plane_normal) { return v - project(v, plane_normal); }

// direction mirrored by the plane of a unit normal.
inline vec2 reflect(const vec2& direction, const vec2& normal) {
  return direction - 2.0f * dot(normal, direction) * normal;
}
inline vec3 reflect(const vec3& direction, const vec3& normal) {
  return direction - 2.0f * dot(normal, direction) * normal;
}

// v shortened to max_length if it is longer.
inline vec2 clamp_magnitude(const vec2& v, float max_length) {
  const float sqr = dot(v, v);
  if (sqr > max_length * max_length) return v * (max_length / std::sqrt(sqr));
  return v;
}
inline vec3 clamp_magnitude(const vec3& v, float max_length) {
  const float sqr = dot(v, v);
  if (sqr > max_length * max_length) return v * (max_length / std::sqrt(sqr));
  return v;
}

// Any unit vector perpendicular to v (v need not be unit; zero gives +X).
vec3 any_perpendicular(const vec3& v);

}  // namespace km
