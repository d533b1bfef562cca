// Scalar helpers with the behaviour game code written for authoring tools expects (clamped
// interpolation, angles in degrees, halves rounded to even). A part of
// "platform/math/math.h", which includes them all.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/math/types.h"

namespace km {

inline float radians(float degrees) { return degrees * deg_to_rad; }
inline float degrees(float radians_value) { return radians_value * rad_to_deg; }

inline float min(float a, float b) { return a < b ? a : b; }
inline float max(float a, float b) { return a > b ? a : b; }

// Clamps value into [lo, hi]; lo wins when lo > hi (no assertion, as authoring tools do).
inline float clamp(float value, float lo, float hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}
inline int clamp(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}
inline float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

// a + (b - a) * t with t clamped to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float inverse_lerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

// 1 for zero and positive values, -1 for negative ones (sign(0) == 1, as game engines do).
inline float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// t wrapped into [0, length): repeat(370, 360) == 10, repeat(-10, 360) == 350. A length of zero
// or less gives 0.
inline float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  if (r >= length || r < 0.0f) r = 0.0f;  // float error at the ends
  return r;
}

// t bounced between 0 and length: 0, 1, ... length, length - 1, ... 0, ...
inline float ping_pong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

// The shortest signed turn from current to target, degrees, in (-180, 180].
inline float delta_angle(float current, float target) {
  float delta = repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Interpolates angles (degrees) the short way round; t clamped to [0, 1]. The result is not
// wrapped: lerp_angle(350, 10, 0.5) == 360.
inline float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

// Moves current toward target by at most max_delta and never past it. A negative max_delta
// moves away from target.
inline float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + sign(target - current) * max_delta;
}

// move_towards for angles in degrees, the short way round; lands on target exactly (not on an
// equivalent angle) once within max_delta.
inline float move_towards_angle(float current, float target, float max_delta) {
  const float delta = delta_angle(current, target);
  if (-max_delta < delta && delta < max_delta) return target;
  return move_towards(current, current + delta, max_delta);
}

// Interpolates from -> to with a smooth start and end (3t^2 - 2t^3), t clamped to [0, 1]. Note the
// authoring-tool meaning: the arguments are the two ends and t the factor, not GLSL's edges.
inline float smooth_step(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// True when a and b differ by less than one millionth of the larger magnitude (or by a few
// denormals), the authoring-tool test. For an absolute tolerance pass one.
inline bool approximately(float a, float b) {
  const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
  return std::fabs(b - a) < max(1e-6f * max(std::fabs(a), std::fabs(b)), tiny);
}
inline bool approximately(float a, float b, float tolerance) { return std::fabs(b - a) <= tolerance; }

// Rounds to the nearest whole value, halves to the even neighbour: round_half_even(2.5) == 2,
// (3.5) == 4, (-2.5) == -2. Independent of the floating-point rounding mode. Not named round():
// that would hide ::round for unqualified calls inside namespace km and silently change them.
inline float round_half_even(float f) {
  if (!std::isfinite(f)) return f;
  const float lower = std::floor(f);
  const float diff = f - lower;
  if (diff > 0.5f) return lower + 1.0f;
  if (diff < 0.5f) return lower;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

namespace detail {
// Float to int without undefined behaviour: NaN gives 0, out-of-range values saturate.
inline int saturate_to_int(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}
}  // namespace detail

// Halves go to the even neighbour: round_to_int(2.5f) == 2, (3.5f) == 4, (-2.5f) == -2.
inline int round_to_int(float f) { return detail::saturate_to_int(round_half_even(f)); }
inline int floor_to_int(float f) { return detail::saturate_to_int(std::floor(f)); }
inline int ceil_to_int(float f) { return detail::saturate_to_int(std::ceil(f)); }

// Follows target like a critically damped spring that reaches it in about smooth_time seconds
// (at least 0.0001), never faster than max_speed units per second and never past it.
// velocity is the caller's state (units per second), read and written on each call; dt is the
// frame time in seconds. dt of 0 returns current and keeps the velocity.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed, float dt);
inline float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
  return smooth_damp(current, target, velocity, smooth_time, infinity, dt);
}
// smooth_damp for angles in degrees, the short way round.
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float max_speed, float dt);

}  // namespace km
