// Quaternion functions. Most work in double internally and hand back float: the Euler
// decomposition and the look basis lose visible precision in float near their edge cases.
#include <algorithm>
#include <cmath>

#include "platform/math/math.h"

namespace km {

namespace {

using dvec3 = glm::dvec3;
using dquat = glm::dquat;

dquat to_double(const quat& q) { return dquat(q.w, q.x, q.y, q.z); }
quat to_float(const dquat& q) {
  return quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
}

dquat normalize_d(const dquat& q) {
  const double len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!(len > 0.0) || !std::isfinite(len)) return dquat(1.0, 0.0, 0.0, 0.0);
  return dquat(q.w / len, q.x / len, q.y / len, q.z / len);
}

double dot_d(const dquat& a, const dquat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

dvec3 normalize_d(const dvec3& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 0.0)) return dvec3(0.0);
  return v / len;
}

dvec3 cross_d(const dvec3& a, const dvec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Degrees wrapped into [0, 360), with -0 and a rounded-up 360 both becoming 0.
float wrap_degrees(double d) {
  double r = std::fmod(d, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;
  return f;
}

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

dquat from_to_d(const dvec3& from, const dvec3& to) {
  const dvec3 a = normalize_d(from);
  const dvec3 b = normalize_d(to);
  const double sqr_a = a.x * a.x + a.y * a.y + a.z * a.z;
  const double sqr_b = b.x * b.x + b.y * b.y + b.z * b.z;
  if (sqr_a == 0.0 || sqr_b == 0.0) return dquat(1.0, 0.0, 0.0, 0.0);
  const double d = a.x * b.x + a.y * b.y + a.z * b.z;
  if (d < -1.0 + 1e-12) {
    // Opposite: half a turn about any axis perpendicular to from.
    const vec3 p = any_perpendicular(vec3(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)));
    const dvec3 pd(p);
    const dvec3 axis = normalize_d(pd - a * (pd.x * a.x + pd.y * a.y + pd.z * a.z));
    return dquat(0.0, axis.x, axis.y, axis.z);
  }
  // The half-way quaternion: (1 + cos, sin * axis) normalised is the turn by the full angle.
  const dvec3 c = cross_d(a, b);
  return normalize_d(dquat(1.0 + d, c.x, c.y, c.z));
}

}  // namespace

quat normalize(const quat& q) { return to_float(normalize_d(to_double(q))); }

quat inverse(const quat& q) {
  const float sqr = dot(q, q);
  if (!(sqr > 0.0f)) return quat_identity;
  return quat(q.w / sqr, -q.x / sqr, -q.y / sqr, -q.z / sqr);
}

quat angle_axis(float degrees, const vec3& axis) {
  const vec3 n = normalized(axis);
  if (n == vec3_zero) return quat_identity;
  const double half = static_cast<double>(degrees) * kDegToRad * 0.5;
  const double s = std::sin(half);
  return to_float(normalize_d(dquat(std::cos(half), n.x * s, n.y * s, n.z * s)));
}

axis_angle to_angle_axis(const quat& q) {
  dquat n = normalize_d(to_double(q));
  if (n.w < 0.0) n = dquat(-n.w, -n.x, -n.y, -n.z);
  const double s = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (s < 1e-12) return {0.0f, vec3_right};
  const double degrees = 2.0 * std::atan2(s, n.w) * kRadToDeg;
  return {static_cast<float>(degrees),
          vec3(static_cast<float>(n.x / s), static_cast<float>(n.y / s), static_cast<float>(n.z / s))};
}

quat euler(float x, float y, float z) {
  const double hx = static_cast<double>(x) * kDegToRad * 0.5;
  const double hy = static_cast<double>(y) * kDegToRad * 0.5;
  const double hz = static_cast<double>(z) * kDegToRad * 0.5;
  const dquat qx(std::cos(hx), std::sin(hx), 0.0, 0.0);
  const dquat qy(std::cos(hy), 0.0, std::sin(hy), 0.0);
  const dquat qz(std::cos(hz), 0.0, 0.0, std::sin(hz));
  return to_float(normalize_d(qy * qx * qz));
}

vec3 euler_angles(const quat& q) {
  const dquat n = normalize_d(to_double(q));
  const double w = n.w, x = n.x, y = n.y, z = n.z;
  // Rotation matrix elements (row, column) of R = Ry(b) Rx(a) Rz(g); row 1 is
  // (cos a sin g, cos a cos g, -sin a).
  const double r00 = 1.0 - 2.0 * (y * y + z * z);
  const double r01 = 2.0 * (x * y - w * z);
  const double r10 = 2.0 * (x * y + w * z);
  const double r11 = 1.0 - 2.0 * (x * x + z * z);
  const double r12 = 2.0 * (y * z - w * x);
  const double r20 = 2.0 * (x * z - w * y);
  const double r21 = 2.0 * (y * z + w * x);
  const double cos_a = std::sqrt(r10 * r10 + r11 * r11);
  const double a = std::atan2(-r12, cos_a);
  // At gimbal lock z is 0 by choice; otherwise z comes from row 1. y is then computed from
  // R * Rz(-g) = Ry(b) Rx(a), whose elements stay well conditioned, so the three angles give
  // back the same rotation even when z is poorly determined near the lock.
  const double g = cos_a > 1e-6 ? std::atan2(r10, r11) : 0.0;
  const double sg = std::sin(g), cg = std::cos(g);
  const double b = std::atan2(r21 * sg - r20 * cg, r00 * cg - r01 * sg);
  return {wrap_degrees(a * kRadToDeg), wrap_degrees(b * kRadToDeg), wrap_degrees(g * kRadToDeg)};
}

quat from_to_rotation(const vec3& from, const vec3& to) { return to_float(from_to_d(dvec3(from), dvec3(to))); }

quat look_rotation(const vec3& forward, const vec3& up) {
  const dvec3 f = normalize_d(dvec3(forward));
  if (f == dvec3(0.0)) return quat_identity;
  dvec3 r = cross_d(dvec3(up), f);
  const double r_len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const double up_len = std::sqrt(static_cast<double>(dot(up, up)));
  // Forward parallel to up (or no up): no plane to keep up in; turn +Z onto forward the short way.
  if (!(r_len > 1e-6 * up_len) || up_len == 0.0) return to_float(from_to_d(dvec3(0.0, 0.0, 1.0), f));
  r /= r_len;
  const dvec3 u = cross_d(f, r);
  const glm::dmat3 basis(r, u, f);  // columns: where +X, +Y and +Z go
  return to_float(normalize_d(glm::quat_cast(basis)));
}

float angle(const quat& a, const quat& b) {
  const float d = std::fabs(dot(a, b));
  if (d > 0.999999f) return 0.0f;
  return static_cast<float>(2.0 * std::acos(std::min(static_cast<double>(d), 1.0)) * kRadToDeg);
}

quat slerp_unclamped(const quat& a, const quat& b, float t) {
  const dquat qa = normalize_d(to_double(a));
  dquat qb = normalize_d(to_double(b));
  double d = dot_d(qa, qb);
  if (d < 0.0) {
    qb = -qb;
    d = -d;
  }
  const double td = static_cast<double>(t);
  if (d > 0.9999995) {
    // Nearly the same rotation: the straight blend is exact enough and avoids dividing by ~0.
    return to_float(normalize_d(qa * (1.0 - td) + qb * td));
  }
  const double theta = std::acos(std::min(d, 1.0));
  const double s = std::sin(theta);
  const double wa = std::sin((1.0 - td) * theta) / s;
  const double wb = std::sin(td * theta) / s;
  return to_float(normalize_d(qa * wa + qb * wb));
}

quat slerp(const quat& a, const quat& b, float t) { return slerp_unclamped(a, b, clamp01(t)); }

quat lerp_unclamped(const quat& a, const quat& b, float t) {
  const dquat qa = to_double(a);
  dquat qb = to_double(b);
  if (dot_d(qa, qb) < 0.0) qb = -qb;
  const double td = static_cast<double>(t);
  return to_float(normalize_d(qa * (1.0 - td) + qb * td));
}

quat lerp(const quat& a, const quat& b, float t) { return lerp_unclamped(a, b, clamp01(t)); }

quat rotate_towards(const quat& from, const quat& to, float max_degrees) {
  const float total = angle(from, to);
  if (total == 0.0f) return to;
  if (max_degrees >= total) return to;
  // Turning away stops at the rotation opposite to `to` (180 degrees from it).
  const float t = std::max(max_degrees / total, (total - 180.0f) / total);
  return slerp_unclamped(from, to, t);
}

bool same_rotation(const quat& a, const quat& b, float tolerance) {
  const auto close = [tolerance](const quat& p, const quat& q) {
    return std::fabs(p.w - q.w) <= tolerance && std::fabs(p.x - q.x) <= tolerance &&
           std::fabs(p.y - q.y) <= tolerance && std::fabs(p.z - q.z) <= tolerance;
  };
  return close(a, b) || close(a, -b);
}

}  // namespace km
