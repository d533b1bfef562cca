// Triangle meshes: the procedural shapes the game's low-poly art is made of (box, sphere,
// capsule, cylinder, cone, plane, quad, height-field terrain), compounds of them with a colour
// per part, and mesh documents in content. Public on its own, and a part of "platform/render/render.h".
//
// Every shape is built flat-shaded: each triangle has its own three vertices with the face
// normal, so facets read clearly under one sun.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace km {

struct bounds {
  vec3 center{0.0f};
  vec3 extents{0.0f};  // half the size on each axis
  float radius() const { return glm::length(extents); }
};

enum class mesh_shape : std::uint8_t { none, box, sphere, capsule, cylinder, cone, plane, quad };

class mesh : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "mesh"; }
  mesh() = default;
  ~mesh() override;

  struct vertex {
    vec3 position;
    vec3 normal;
    vec2 uv;
    color32 color{255, 255, 255, 255};
  };

  // Unit-sized shapes centred on the origin (size 1 on each axis; the plane is 10 x 10 on XZ as
  // authoring tools make it, the quad 1 x 1 on XY facing -Z). `segments` is the number of sides
  // around the Y axis (typically 8 to 16 for the low-poly look).
  static std::shared_ptr<mesh> make(mesh_shape shape, const vec3& size = vec3(1.0f), int segments = 12);
  // The shared instance of a shape (one per distinct shape, size and segment count), so objects
  // built from the same shape can be drawn together.
  static std::shared_ptr<const mesh> shared(mesh_shape shape, const vec3& size = vec3(1.0f), int segments = 12);
  // A grid of cells over x in [0, size.x] and z in [0, size.z], `cells` per side; `height(u, v)`
  // gives the height in [0, 1] (times size.y) for u, v in [0, 1]; `colour(height01, slope01)`
  // picks each triangle's colour.
  static std::shared_ptr<mesh> height_field(const vec3& size, int cells,
                                            const std::function<float(float, float)>& height,
                                            const std::function<color32(float, float)>& colour);

  // Appends `part` turned by `placement`, with every vertex tinted `tint`.
  void append(const mesh& part, const mat4& placement, color32 tint = {255, 255, 255, 255});
  // Adds one flat triangle (counter-clockwise seen from the front in a left-handed view is
  // clockwise on screen: a, b, c in clockwise order seen from outside).
  void add_triangle(const vec3& a, const vec3& b, const vec3& c, color32 colour = {255, 255, 255, 255},
                    vec2 ua = vec2(0.0f), vec2 ub = vec2(0.0f), vec2 uc = vec2(0.0f));

  const std::vector<vertex>& vertices() const { return vertices_; }
  std::size_t triangle_count() const { return vertices_.size() / 3; }
  const bounds& local_bounds() const { return bounds_; }
  std::uint64_t version() const { return version_; }
  render::detail::gpu_slot& gpu() const { return gpu_; }
  // A serial unique to this mesh for the life of the process (batching keys).
  std::uint64_t serial() const { return serial_; }
  bool is_placeholder = false;

 private:
  void grow_bounds(const vec3& p);
  std::vector<vertex> vertices_;
  bounds bounds_;
  vec3 min_{0.0f};
  vec3 max_{0.0f};
  std::uint64_t version_ = 1;
  std::uint64_t serial_ = next_serial();
  static std::uint64_t next_serial();
  mutable render::detail::gpu_slot gpu_;
};

}  // namespace km
