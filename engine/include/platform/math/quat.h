// Rotations as glm quaternions with the engine's conventions: degrees, left-handed +Y up +Z
// forward, Euler angles applied Z first, then X, then Y (q = qY * qX * qZ), and the authoring-tool
// angle between rotations. A part of "platform/math/math.h", which includes them all.
//
// A rotation turns a vector as q * v (glm's operator, or rotate(q, v)). A positive angle about an
// axis turns clockwise as seen from the tip of the axis looking back at the origin (the left-hand
// rule): 90 about +Y takes +Z (forward) to +X (right), 90 about +X takes +Z to -Y (pitch down),
// 90 about +Z takes +X to +Y.
#pragma once

#include "platform/math/scalar.h"
#include "platform/math/types.h"
#include "platform/math/vec.h"

namespace km {

inline quat identity() { return quat_identity; }

inline float dot(const quat& a, const quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The unit quaternion of q; a quaternion too short to normalise gives the identity.
quat normalize(const quat& q);
inline quat normalized(const quat& q) { return normalize(q); }

// The opposite rotation (conjugate over the squared length; the conjugate for unit quaternions).
// A zero quaternion gives the identity.
quat inverse(const quat& q);

inline quat multiply(const quat& a, const quat& b) { return a * b; }  // b first, then a
inline vec3 rotate(const quat& q, const vec3& v) { return q * v; }

// A turn of `degrees` about axis (need not be unit). A zero axis gives the identity.
quat angle_axis(float degrees, const vec3& axis);

struct axis_angle {
  float degrees;  // in [0, 180]
  vec3 axis;      // unit; (1, 0, 0) for the identity
};
// The turn q stands for, taken the short way: angle in [0, 180] about a unit axis, so that
// angle_axis(result.degrees, result.axis) is q or -q (the same rotation).
axis_angle to_angle_axis(const quat& q);

// The rotation with Euler angles (x, y, z) in degrees: about Z by z, then about X by x, then about
// Y by y, i.e. qY * qX * qZ. x is pitch (positive looks down), y is yaw (positive turns right),
// z is roll.
quat euler(float x, float y, float z);
inline quat euler(const vec3& angles) { return euler(angles.x, angles.y, angles.z); }

// The Euler angles of q, each in [0, 360). For x in (-90, 90) (wrapped) this inverts euler();
// other inputs give the equivalent angles with x in that range. At gimbal lock (x = +-90) z is 0
// and y carries the whole turn about the vertical.
vec3 euler_angles(const quat& q);

// The rotation that turns +Z onto forward and +Y as close to up as it can go. A zero forward
// gives the identity; a forward parallel to up still gives a rotation that turns +Z onto forward
// (the shortest one from +Z).
quat look_rotation(const vec3& forward, const vec3& up = vec3_up);

// The shortest rotation that turns the direction from onto the direction to (neither need be
// unit). Opposite directions turn by 180 about an axis perpendicular to from; a zero vector gives
// the identity.
quat from_to_rotation(const vec3& from, const vec3& to);

// The angle between two rotations in degrees, in [0, 180]: 2 * acos(min(|dot|, 1)), and 0 when
// |dot| > 0.999999.
float angle(const quat& a, const quat& b);

// Spherical interpolation the short way round (the sign of b is flipped when dot(a, b) < 0);
// t clamped to [0, 1]. The result is a unit quaternion.
quat slerp(const quat& a, const quat& b, float t);
quat slerp_unclamped(const quat& a, const quat& b, float t);
// Component-wise interpolation, short way round, normalised: cheaper than slerp, not uniform in
// angle. t clamped to [0, 1].
quat lerp(const quat& a, const quat& b, float t);
quat lerp_unclamped(const quat& a, const quat& b, float t);

// Turns from toward to by at most max_degrees and never past to. A negative max_degrees turns
// away, at most until opposite.
quat rotate_towards(const quat& from, const quat& to, float max_degrees);

// Component-wise comparison that treats q and -q as the same rotation.
bool same_rotation(const quat& a, const quat& b, float tolerance = 1e-5f);

}  // namespace km
