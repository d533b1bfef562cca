// Where the sun's shadow map lies: one square fitted around the main camera's view up to the
// shadow distance. Private to the render layer (the GL renderer and its tests).
//
// The square is the sun's view of a sphere around that slice of the view frustum, not of the
// frustum itself: a sphere's size does not change when the camera turns, and its centre is
// moved to whole texels of the map, so a camera that turns or moves never makes shadow edges
// crawl from one frame to the next.
#pragma once

#include "platform/math/math.h"

namespace km {
class camera;
}

namespace km::render::detail {

struct shadow_fit {
  mat3 light_to_world{1.0f};  // columns: the sun's right, up and forward (the way its light travels)
  vec3 centre{0.0f};          // the sphere's centre in the sun's frame; x and y on whole texels
  float radius = 0.0f;        // of the sphere, world units: the map spans twice that
  float texel = 0.0f;         // world units per texel of the map
  int resolution = 0;         // texels per side
  vec4 view_planes[6];        // the covered slice of the view, normals inward (Gribb and Hartmann)

  vec3 to_light(const vec3& world) const { return glm::transpose(light_to_world) * world; }
  vec3 to_world(const vec3& light) const { return light_to_world * light; }
  vec3 light_direction() const { return light_to_world[2]; }
  // Whether a sphere (world centre and radius) may throw shadow onto the covered slice of the
  // view: it lies across the map's square and before its far end, and the sphere drawn out along
  // the light is not wholly outside any plane of the slice. Off-screen casters toward the sun
  // pass; those whose shadow falls away from the view do not.
  bool may_cast(const vec3& world_centre, float radius) const;
};

// The square a map of `resolution` texels covers for the view of `cam` from its near plane up to
// `distance` world units (or its far plane, if nearer), seen along the sun's rotation.
shadow_fit fit_sun_shadow(const camera& cam, const quat& sun_rotation, float distance, int resolution);

// World space to the map's clip space: the fitted square in x and y, the sun's-frame depths
// near_z to far_z mapped to -1 to 1 (nearest the sun first).
mat4 shadow_view_projection(const shadow_fit& fit, float near_z, float far_z);

}  // namespace km::render::detail
