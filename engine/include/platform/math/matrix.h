// 4x4 matrices, only what the engine needs: placing things (translation, rotation, scale) and
// the left-handed perspective projection. glm stores matrices by column: m[3] is the translation
// column. A part of "platform/math/math.h", which includes them all.
#pragma once

#include "platform/math/types.h"

namespace km {

// Scale first, then rotation, then translation: T * R * S.
mat4 trs(const vec3& position, const quat& rotation, const vec3& scale);

// The general inverse; a singular matrix (a zero scale) gives glm's non-finite result, so check
// the scale first where that can happen.
mat4 inverse(const mat4& m);

// m applied to the point p (w = 1), for affine matrices such as trs(): the bottom row is ignored.
vec3 transform_point(const mat4& m, const vec3& p);
// m applied to p with w = 1 and divided by the resulting w: for projection matrices. A w of 0
// (a point on the eye plane) gives the undivided result.
vec3 project_point(const mat4& m, const vec3& p);
// m applied to a vector (w = 0): rotation and scale, no translation.
vec3 transform_vector(const mat4& m, const vec3& v);
// m applied to a direction: rotation only, the length kept. For a trs() matrix with positive
// scale this is rotation * d, whatever the scale.
vec3 transform_direction(const mat4& m, const vec3& d);

// Left-handed perspective projection for GL clip space: the camera looks down +Z, +Y is up and +X
// right in the picture; view-space z = near maps to depth -1 and z = far to +1, and clip w is the
// view-space z. fov_y_degrees is the full vertical field of view (typically 60); aspect is width /
// height.
mat4 perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane);
// Left-handed orthographic projection for GL clip space, same depth mapping as perspective().
mat4 orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane);

}  // namespace km
