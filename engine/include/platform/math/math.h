// The engine's maths: the one header game and engine code include for vectors, rotations,
// matrices, colours, rectangles and animation curves.
//
// The types are glm's (km::vec2, vec3, vec4, quat, mat4 are glm::vec2 ... glm::mat4), so glm's
// operators work on them; the conventions live in the free functions of namespace km:
//   - left-handed, +Y up, +Z forward, +X right; cross() is the standard formula, and
//     cross(up, forward) == right;
//   - every angle at the API is in degrees;
//   - Euler angles (x, y, z) turn about Z, then X, then Y: euler(x, y, z) == qY * qX * qZ, and a
//     rotation turns a vector as q * v;
//   - interpolations clamp their factor to [0, 1] unless named _unclamped;
//   - move_towards and rotate_towards never overshoot;
//   - angle(q1, q2) is 2 * acos(min(|q1 . q2|, 1)) degrees, 0 when |q1 . q2| > 0.999999;
//   - round_to_int sends halves to the even neighbour; sign(0) == 1;
//   - normalising a zero (or shorter than 1e-5) vector gives zero, never NaN;
//   - screen rectangles are in pixels with the origin at the bottom left.
//
// Index of the parts (each a header beside this one, included by this one):
//   types.h   aliases, pi, degree/radian factors, axis constants (vec3_forward ...), quat_identity
//   scalar.h  clamp, lerp, inverse_lerp, repeat, ping_pong, delta_angle, lerp_angle,
//             move_towards(_angle), smooth_step, smooth_damp(_angle), approximately,
//             round_half_even, round_to_int, floor_to_int, ceil_to_int, sign
//   vec.h     dot, cross, magnitude, normalized, distance, lerp, move_towards, slerp, angle,
//             signed_angle, project, project_on_plane, reflect, clamp_magnitude, scale, min, max,
//             rotate_towards, smooth_damp
//   quat.h    euler, euler_angles, angle_axis, to_angle_axis, look_rotation, from_to_rotation,
//             inverse, rotate, multiply, dot, angle, slerp, lerp, rotate_towards, normalize
//   matrix.h  trs, inverse, transform_point/vector/direction, project_point, perspective
//   color.h   color, color32, lerp, operators, approximately, from_html, to_html
//   rect.h    rect
//   curve.h   keyframe, wrap_mode, animation_curve
#pragma once

#include "platform/math/color.h"   // IWYU pragma: export
#include "platform/math/curve.h"   // IWYU pragma: export
#include "platform/math/matrix.h"  // IWYU pragma: export
#include "platform/math/quat.h"    // IWYU pragma: export
#include "platform/math/rect.h"    // IWYU pragma: export
#include "platform/math/scalar.h"  // IWYU pragma: export
#include "platform/math/types.h"   // IWYU pragma: export
#include "platform/math/vec.h"     // IWYU pragma: export
