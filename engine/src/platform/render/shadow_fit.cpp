#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace km::render::detail {

shadow_fit fit_sun_shadow(const camera& cam, const quat& sun_rotation, float distance, int resolution) {
  shadow_fit fit;
  fit.resolution = std::max(resolution, 1);
  fit.light_to_world = glm::mat3_cast(glm::normalize(sun_rotation));

  const float n = cam.near_clip_plane();
  const float f = std::max(std::min(distance, cam.far_clip_plane()), n + 0.01f);
  // The sphere follows from the lens alone (never from rotated corners), so turning the camera
  // leaves its radius bit for bit the same.
  float along = 0.0f, radius = 0.0f;
  if (cam.orthographic()) {
    const float half_h = cam.orthographic_size(), half_w = half_h * cam.aspect();
    along = (n + f) * 0.5f;
    radius = std::sqrt(half_w * half_w + half_h * half_h + (f - n) * (f - n) * 0.25f);
  } else {
    // Half the diagonal of the view's cross-section per unit of depth.
    const float t = std::tan(cam.field_of_view() * 0.5f * deg_to_rad);
    const float k2 = t * t * (1.0f + cam.aspect() * cam.aspect());
    // The point on the axis as far from the near corners as from the far ones; past the far
    // plane (a wide lens) the far corners alone decide.
    along = (f + n) * (1.0f + k2) * 0.5f;
    if (along >= f) {
      along = f;
      radius = f * std::sqrt(k2);
    } else {
      radius = std::sqrt((f - along) * (f - along) + f * f * k2);
    }
  }
  fit.radius = radius;
  fit.texel = 2.0f * radius / static_cast<float>(fit.resolution);

  const vec3 world_centre = cam.tf().position() + normalized(cam.tf().forward()) * along;
  vec3 c = fit.to_light(world_centre);
  c.x = std::round(c.x / fit.texel) * fit.texel;
  c.y = std::round(c.y / fit.texel) * fit.texel;
  fit.centre = c;

  const mat4 lens = cam.orthographic() ? km::orthographic(-cam.orthographic_size() * cam.aspect(),
                                                          cam.orthographic_size() * cam.aspect(),
                                                          -cam.orthographic_size(), cam.orthographic_size(), n, f)
                                       : perspective(cam.field_of_view(), cam.aspect(), n, f);
  const mat4 t = glm::transpose(lens * cam.world_to_camera_matrix());
  const vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (int i = 0; i < 6; ++i) fit.view_planes[i] = rows[i] / glm::length(vec3(rows[i]));
  return fit;
}

bool shadow_fit::may_cast(const vec3& world_centre, float r) const {
  const vec3 c = to_light(world_centre);
  const float reach = radius + r;
  if (std::abs(c.x - centre.x) > reach || std::abs(c.y - centre.y) > reach || c.z - r > centre.z + radius) return false;
  const vec3 l = light_direction();
  for (const vec4& p : view_planes) {
    // Outside this plane, and the light carries its shadow further out: no shadow in view.
    if (glm::dot(vec3(p), world_centre) + p.w < -r && glm::dot(vec3(p), l) <= 0.0f) return false;
  }
  return true;
}

mat4 shadow_view_projection(const shadow_fit& fit, float near_z, float far_z) {
  const float depth = std::max(far_z - near_z, 1e-4f);
  mat4 p(1.0f);
  p[0][0] = 1.0f / fit.radius;
  p[1][1] = 1.0f / fit.radius;
  p[2][2] = 2.0f / depth;
  p[3][0] = -fit.centre.x / fit.radius;
  p[3][1] = -fit.centre.y / fit.radius;
  p[3][2] = -(far_z + near_z) / depth;
  return p * mat4(glm::transpose(fit.light_to_world));
}

}  // namespace km::render::detail
