/*
 * Builds triangle meshes on the CPU: basic shapes, height fields and meshes joined from placed
 * parts. All geometry ends in add_triangle(), which stores three unshared vertices with one flat
 * normal, grows the bounds and raises version_. The shape generators reach it through
 * add_outward(), which settles the winding, while append() and height_field() pass their own
 * corner order straight on. shared() puts a cache in front of make() so that equal requests can
 * use one mesh.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/render/world.h"

namespace km {

namespace {

color32 white32() { return {255, 255, 255, 255}; }

// Adds a triangle whose front faces away from `inside` (a point inside a convex shape), so no
// generator below has to get its winding right by hand.
void add_outward(mesh& m, vec3 a, vec3 b, vec3 c, const vec3& inside, vec2 ua, vec2 ub, vec2 uc) {
  // Left unnormalised since only the sign of the dot product matters. With inside at the origin, a
  // = (1,0,0), b = (1,1,0), c = (1,0,1) give n = (1,0,0) and a positive dot, so the order stays;
  // with b and c exchanged n is (-1,0,0) and they are swapped back. The texture coordinates swap
  // too, to stay with their corners.
  const vec3 n = glm::cross(b - a, c - a);
  const vec3 centroid = (a + b + c) / 3.0f;
  if (glm::dot(n, centroid - inside) < 0.0f) {
    std::swap(b, c);
    std::swap(ub, uc);
  }
  m.add_triangle(a, b, c, white32(), ua, ub, uc);
}

// The corners must follow the outline, since the quad is split along the diagonal from a to c.
// Either winding will do.
void add_quad_outward(mesh& m, const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec3& inside) {
  add_outward(m, a, b, c, inside, {0, 0}, {0, 1}, {1, 1});
  add_outward(m, a, c, d, inside, {0, 0}, {1, 1}, {1, 0});
}

void build_box(mesh& m, const vec3& size) {
  const vec3 h = size * 0.5f;
  const vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                     {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  const vec3 o(0.0f);
  add_quad_outward(m, p[0], p[3], p[2], p[1], o);  // -Z
  add_quad_outward(m, p[5], p[6], p[7], p[4], o);  // +Z
  add_quad_outward(m, p[4], p[7], p[3], p[0], o);  // -X
  add_quad_outward(m, p[1], p[2], p[6], p[5], o);  // +X
  add_quad_outward(m, p[3], p[7], p[6], p[2], o);  // +Y
  add_quad_outward(m, p[4], p[0], p[1], p[5], o);  // -Y
}

// Angle 0 lies on +Z and a quarter turn lies on +X.
vec3 on_ring(float angle, float radius, float y) { return {std::sin(angle) * radius, y, std::cos(angle) * radius}; }

// A surface of revolution about Y through the profile points (radius, height), bottom to top.
void build_revolution(mesh& m, const std::vector<vec2>& profile, int segments, const vec3& scale,
                      const std::vector<vec3>& inside_points) {
  const float step = 2.0f * pi / static_cast<float>(segments);
  for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
    const vec2 lo = profile[r], hi = profile[r + 1];
    // Each band between two profile points has its own inside point, and the last one serves any
    // bands left over, so a convex shape can pass a single point. The list must not be empty. The
    // point is scaled like the rings so that it stays inside.
    const vec3 inside = inside_points[std::min(r, inside_points.size() - 1)] * scale;
    for (int s = 0; s < segments; ++s) {
      const float a0 = step * static_cast<float>(s), a1 = step * static_cast<float>(s + 1);
      const vec3 p00 = on_ring(a0, lo.x, lo.y) * scale, p01 = on_ring(a1, lo.x, lo.y) * scale;
      const vec3 p10 = on_ring(a0, hi.x, hi.y) * scale, p11 = on_ring(a1, hi.x, hi.y) * scale;
      const float u0 = static_cast<float>(s) / static_cast<float>(segments);
      const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
      const float v0 = static_cast<float>(r) / static_cast<float>(profile.size() - 1);
      const float v1 = static_cast<float>(r + 1) / static_cast<float>(profile.size() - 1);
      // Where a ring shrinks to a pole, two corners of the segment coincide and one of its two
      // triangles has no area, so it is skipped. A cone's tip has hi.x = 0 and keeps just this
      // first triangle.
      if (lo.x > 1e-6f) add_outward(m, p00, p10, p01, inside, {u0, v0}, {u0, v1}, {u1, v0});
      if (hi.x > 1e-6f) add_outward(m, p01, p10, p11, inside, {u1, v0}, {u0, v1}, {u1, v1});
    }
  }
}

void add_cap(mesh& m, float radius, float y, int segments, const vec3& scale, bool top) {
  const float step = 2.0f * pi / static_cast<float>(segments);
  const vec3 centre = vec3(0.0f, y, 0.0f) * scale;
  // One unit behind the cap, which makes a top cap face +Y and a bottom cap face -Y.
  const vec3 inside = centre - vec3(0.0f, top ? 1.0f : -1.0f, 0.0f);
  for (int s = 0; s < segments; ++s) {
    const vec3 a = on_ring(step * static_cast<float>(s), radius, y) * scale;
    const vec3 b = on_ring(step * static_cast<float>(s + 1), radius, y) * scale;
    add_outward(m, centre, a, b, inside, {0.5f, 0.5f}, {0, 0}, {1, 0});
  }
}

}  // namespace

mesh::~mesh() { render::detail::release(render::detail::gpu_kind::buffer, gpu_); }

std::uint64_t mesh::next_serial() {
  static std::atomic<std::uint64_t> n{1};
  return n++;
}

void mesh::grow_bounds(const vec3& p) {
  // Called after the vertex is stored, so a size of 1 means this is the first point and the old
  // limits are ignored. Points (0,0,0) and (2,4,0) then give centre (1,2,0) and extents (1,2,0).
  if (vertices_.size() == 1) {
    min_ = max_ = p;
  } else {
    min_ = glm::min(min_, p);
    max_ = glm::max(max_, p);
  }
  bounds_.center = (min_ + max_) * 0.5f;
  bounds_.extents = (max_ - min_) * 0.5f;
}

void mesh::add_triangle(const vec3& a, const vec3& b, const vec3& c, color32 colour, vec2 ua, vec2 ub, vec2 uc) {
  const vec3 n = normalized(glm::cross(b - a, c - a));
  for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
    vertices_.push_back({p, n, uv, colour});
    grow_bounds(p);
  }
  ++version_;
}

void mesh::append(const mesh& part, const mat4& placement, color32 tint) {
  const auto& v = part.vertices();
  // Takes whole triangles only and rebuilds each through add_triangle(), so normals follow the
  // placed positions even under uneven scaling. The first corner's colour is used for all three.
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    auto tinted = [&](color32 c) {
      auto mul = [](std::uint8_t x, std::uint8_t y) {
        // Adding 127 rounds to the nearest value: 200 by 128 gives 25727 / 255 = 100. A tint of
        // 255 leaves the channel unchanged.
        return static_cast<std::uint8_t>((static_cast<unsigned>(x) * static_cast<unsigned>(y) + 127u) / 255u);
      };
      return color32{mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), mul(c.a, tint.a)};
    };
    add_triangle(transform_point(placement, v[i].position), transform_point(placement, v[i + 1].position),
                 transform_point(placement, v[i + 2].position), tinted(v[i].color), v[i].uv, v[i + 1].uv, v[i + 2].uv);
  }
}

std::shared_ptr<mesh> mesh::make(mesh_shape shape, const vec3& size, int segments) {
  auto m = std::make_shared<mesh>();
  segments = std::clamp(segments, 3, 128);
  // Negative sizes count as positive, and a zero size becomes a thin sliver rather than collapsing
  // the triangles that the winding test and normals depend on.
  const vec3 s = glm::max(glm::abs(size), vec3(1e-4f));
  switch (shape) {
    case mesh_shape::none:
      break;
    case mesh_shape::box:
      build_box(*m, s);
      break;
    case mesh_shape::sphere: {
      // The profile runs from the south pole to the north: 16 segments give 8 rings and 9 points,
      // the fifth at the equator with radius 0.5. It has diameter 1 and is scaled by s, so uneven
      // sizes give an ellipsoid.
      const int rings = std::max(2, segments / 2);
      std::vector<vec2> profile;
      std::vector<vec3> inside{vec3(0.0f)};
      for (int r = 0; r <= rings; ++r) {
        const float t = pi * static_cast<float>(r) / static_cast<float>(rings) - pi * 0.5f;
        profile.push_back({0.5f * std::cos(t), 0.5f * std::sin(t)});
      }
      build_revolution(*m, profile, segments, s, inside);
      break;
    }
    case mesh_shape::cylinder:
      build_revolution(*m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, segments, s, {vec3(0.0f)});
      add_cap(*m, 0.5f, 0.5f, segments, s, true);
      add_cap(*m, 0.5f, -0.5f, segments, s, false);
      break;
    case mesh_shape::cone:
      build_revolution(*m, {{0.5f, -0.5f}, {0.0f, 0.5f}}, segments, s, {vec3(0.0f)});
      add_cap(*m, 0.5f, -0.5f, segments, s, false);
      break;
    case mesh_shape::capsule: {
      // Built at its real size so the ends stay round: radius from the width, straight part
      // whatever height is left.
      const float radius = 0.5f * std::min(s.x, s.z);
      // Size (1,2,1) gives radius 0.5 and half_straight 0.5, so the poles lie at y = -1 and 1.
      // When the height is less than the width there is no straight part and the result is a
      // sphere as high as it is wide.
      const float half_straight = std::max(0.0f, 0.5f * s.y - radius);
      const int rings = std::max(1, segments / 4);
      std::vector<vec2> profile;
      std::vector<vec3> inside;
      for (int r = 0; r <= rings; ++r) {  // bottom cap, from the pole up
        const float t = -pi * 0.5f + (pi * 0.5f) * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(t), -half_straight + radius * std::sin(t)});
        inside.push_back({0.0f, -half_straight, 0.0f});
      }
      // The equator appears twice in the profile, once per cap, and the band between the two
      // copies forms the straight side.
      for (int r = 0; r <= rings; ++r) {  // top cap, from the equator up
        const float t = (pi * 0.5f) * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(t), half_straight + radius * std::sin(t)});
        inside.push_back({0.0f, half_straight, 0.0f});
      }
      // The straight band sits between the two caps (profile index rings to rings + 1).
      inside[static_cast<std::size_t>(rings)] = vec3(0.0f);
      build_revolution(*m, profile, segments, vec3(1.0f), inside);
      break;
    }
    case mesh_shape::plane: {
      // One-sided: the inside point lies below, so the plane faces +Y. The quad below has its
      // point at +Z and faces -Z.
      const vec3 h(0.5f * s.x, 0.0f, 0.5f * s.z);
      add_quad_outward(*m, {-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}, {0, -1, 0});
      break;
    }
    case mesh_shape::quad: {
      const vec3 h(0.5f * s.x, 0.5f * s.y, 0.0f);
      add_quad_outward(*m, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, {0, 0, 1});
      break;
    }
  }
  return m;
}

std::shared_ptr<const mesh> mesh::shared(mesh_shape shape, const vec3& size, int segments) {
  using key = std::tuple<int, float, float, float, int>;
  static std::mutex lock;
  static std::map<key, std::weak_ptr<const mesh>> cache;
  // The key holds the arguments as given, before make() clamps them, so 2 and 3 segments are
  // separate entries with equal geometry.
  const key k{static_cast<int>(shape), size.x, size.y, size.z, segments};
  // Held while the mesh is built, so two threads asking for the same shape get the same mesh. The
  // cache holds weak references: a mesh dies with its last user, and the next request builds it
  // again and replaces the expired entry.
  std::lock_guard<std::mutex> g(lock);
  if (auto it = cache.find(k); it != cache.end())
    if (auto m = it->second.lock()) return m;
  std::shared_ptr<const mesh> m = make(shape, size, segments);
  cache[k] = m;
  return m;
}

std::shared_ptr<mesh> mesh::height_field(const vec3& size, int cells, const std::function<float(float, float)>& height,
                                         const std::function<color32(float, float)>& colour) {
  auto m = std::make_shared<mesh>();
  cells = std::clamp(cells, 1, 512);
  const float n = static_cast<float>(cells);
  // The field starts at the origin and extends to size.x and size.z, rather than being centred.
  // Neighbouring cells call height() again for the corners they share, so it must return the same
  // value for the same u and v or the surface will crack.
  auto at = [&](int i, int j) {
    const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
    return vec3(u * size.x, std::clamp(height(u, v), 0.0f, 1.0f) * size.y, v * size.z);
  };
  auto tri = [&](const vec3& a, const vec3& b, const vec3& c) {
    const vec3 nrm = normalized(glm::cross(b - a, c - a));
    // colour() is asked once per triangle, with the mean height as a fraction of size.y and a
    // steepness of 0 for flat ground up to 1 for a vertical face. With size.y = 10 and corners at
    // 0, 5 and 10 the height passed is 0.5; a 45 degree slope passes about 0.29.
    const float h01 = size.y > 0.0f ? ((a.y + b.y + c.y) / 3.0f) / size.y : 0.0f;
    m->add_triangle(a, b, c, colour(h01, 1.0f - std::abs(nrm.y)), {a.x / size.x, a.z / size.z},
                    {b.x / size.x, b.z / size.z}, {c.x / size.x, c.z / size.z});
  };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const vec3 p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
      // Clockwise seen from above (+Y), so the ground faces up; alternate the diagonal for a
      // less regular look.
      if ((i + j) % 2 == 0) {
        tri(p00, p01, p11);
        tri(p00, p11, p10);
      } else {
        tri(p00, p01, p10);
        tri(p10, p01, p11);
      }
    }
  }
  return m;
}

}  // namespace km
