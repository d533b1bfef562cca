// Matrix helpers on glm.
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/matrix.hpp>

#include "platform/math/math.h"

namespace km {

// Builds 4x4 transforms and applies them to points and directions. trs puts the scaled rotation
// axes in columns 0 to 2 and the position in column 3, and the transform functions read the same
// columns. Only project_point uses the bottom row, through its divide by w.
mat4 trs(const vec3& position, const quat& rotation, const vec3& scale) {
  // Normalised first, so a quaternion that is not of unit length adds no scale of its own.
  mat4 m = glm::mat4_cast(normalize(rotation));
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = vec4(position, 1.0f);
  return m;
}

mat4 inverse(const mat4& m) { return glm::inverse(m); }

vec3 transform_point(const mat4& m, const vec3& p) {
  return vec3(m[0]) * p.x + vec3(m[1]) * p.y + vec3(m[2]) * p.z + vec3(m[3]);
}

vec3 project_point(const mat4& m, const vec3& p) {
  const vec4 r = m * vec4(p, 1.0f);
  // With w at 0 the undivided xyz is returned, which avoids a division by zero.
  if (r.w == 0.0f) return vec3(r);
  return vec3(r) / r.w;
}

vec3 transform_vector(const mat4& m, const vec3& v) { return vec3(m[0]) * v.x + vec3(m[1]) * v.y + vec3(m[2]) * v.z; }

vec3 transform_direction(const mat4& m, const vec3& d) {
  // The columns of a trs() matrix are the rotated axes times the scale: unit columns leave the
  // rotation alone.
  return normalized(vec3(m[0])) * d.x + normalized(vec3(m[1])) * d.y + normalized(vec3(m[2])) * d.z;
}

mat4 perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane) {
  // glm takes radians here; LH_NO means left-handed with clip depth from -1 to 1.
  return glm::perspectiveLH_NO(fov_y_degrees * deg_to_rad, aspect, near_plane, far_plane);
}

mat4 orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane) {
  return glm::orthoLH_NO(left, right, bottom, top, near_plane, far_plane);
}

}  // namespace km
