/*
 * Settles what a renderer draws (mesh, material and world bounds) and generates the ground for
 * terrain. The material comes from an asset or from the authored colours, and is cloned the first
 * time a caller asks for one it may change. The mesh is looked up on each request: an override
 * first, then the mesh_filter on the same object, then the terrain. Terrain samples its heights
 * into one grid at creation, and both the ground mesh and later height queries read that grid.
 */
#include "platform/render/mesh_renderer.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/world.h"

namespace km {

namespace {

// Renderers authored with equal values share one material, so they batch.
std::shared_ptr<const material> interned_material(shading kind, const color& c, const color& emission,
                                                  const color& tint, const std::shared_ptr<const texture>& tex) {
  using key = std::tuple<int, float, float, float, float, float, float, float, float, float, float, float, float,
                         const texture*>;
  // Weak entries keep no material alive: once its last user lets go, lock() fails below and a new
  // material overwrites the entry. Colours compare exactly, so a tiny difference in one float
  // makes a separate material.
  static std::map<key, std::weak_ptr<const material>> cache;
  const key k{static_cast<int>(kind),
              c.r,
              c.g,
              c.b,
              c.a,
              emission.r,
              emission.g,
              emission.b,
              emission.a,
              tint.r,
              tint.g,
              tint.b,
              tint.a,
              tex.get()};
  if (auto it = cache.find(k); it != cache.end())
    if (auto m = it->second.lock()) return m;
  auto m = std::make_shared<material>(kind);
  m->set_color("_Color", c);
  m->set_color("_EmissionColor", emission);
  m->set_color("_TintColor", tint);
  if (tex) m->set_main_texture(tex);
  cache[k] = m;
  return m;
}

const material& fallback_material() {
  static const std::shared_ptr<material> m = [] {
    auto x = std::make_shared<material>(shading::unlit);
    x->set_color("_Color", color::magenta);
    return x;
  }();
  return *m;
}

// Smooth value noise in [0, 1] from a seed, for rolling hills.
float hash01(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, and dividing by the largest 24-bit value makes both 0 and 1
  // reachable.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

float value_noise(float x, float y, int seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // The eased weights have zero slope at 0 and 1, so neighbouring cells meet without a crease.
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

color32 mix32(const color& a, const color& b, float t) { return to_color32(lerp(a, b, t)); }

}  // namespace

// ---- mesh_filter

std::shared_ptr<const mesh> mesh_filter::shared_mesh() const {
  if (mesh_) return mesh_;
  if (mesh_asset) return mesh_asset.shared();
  if (shape == mesh_shape::none) return nullptr;
  // Rebuilds only when an input differs from the last build, so the fields may change at run time
  // and repeated calls reuse the mesh.
  if (!built_ || built_shape_ != shape || built_size_ != size || built_segments_ != segments) {
    built_ = mesh::shared(shape, size, segments);
    built_shape_ = shape;
    built_size_ = size;
    built_segments_ = segments;
  }
  return built_;
}

void mesh_filter::on_create() {
  if (!mesh_ && mesh_asset) mesh_ = mesh_asset.shared();
}

// ---- renderer

void renderer::on_create() {
  if (shared_) return;
  if (material_asset)
    shared_ = material_asset.shared();
  else
    shared_ = interned_material(kind, main_color, emission_color, tint_color, main_texture.shared());
}

void renderer::on_enable() { render::detail::live().renderers.add(this); }
void renderer::on_disable() { render::detail::live().renderers.remove(this); }

// Dropping own_ matters because drawn_material prefers it, and would go on showing the old clone.
// References from get_material must not be kept past this call. After a null, the fallback is
// drawn until get_material resolves the authored fields again.
void renderer::set_shared_material(std::shared_ptr<const material> m) {
  shared_ = std::move(m);
  own_.reset();
}

material& renderer::get_material() {
  // The first call gives this renderer its own clone, so edits never reach the others sharing the
  // material; it also ends the sharing, even for a caller that only reads.
  if (!own_) {
    if (!shared_) on_create();
    own_ = shared_ ? shared_->clone() : fallback_material().clone();
  }
  return *own_;
}

const material& renderer::drawn_material() const {
  if (own_) return *own_;
  if (shared_) return *shared_;
  return fallback_material();
}

// ---- mesh_renderer

std::shared_ptr<const mesh> mesh_renderer::drawn_mesh() const {
  if (override_) return override_;
  if (const auto* f = owner().get_component<mesh_filter>()) return f->shared_mesh();
  if (const auto* t = owner().get_component<terrain>()) return t->built_mesh();
  return nullptr;
}

bounds mesh_renderer::world_bounds() const {
  const auto m = drawn_mesh();
  if (!m) return {tf().position(), vec3(0.0f)};
  const mat4 w = tf().local_to_world();
  const bounds& b = m->local_bounds();
  bounds out;
  out.center = transform_point(w, b.center);
  const mat3 r(w);
  // Absolute columns give the axis-aligned box around the turned and scaled one. Extents (2, 1, 1)
  // turned 45 degrees about y reach 0.707 * 2 + 0.707 * 1 = 2.12 along x.
  out.extents = glm::abs(r[0]) * b.extents.x + glm::abs(r[1]) * b.extents.y + glm::abs(r[2]) * b.extents.z;
  return out;
}

// ---- terrain

float terrain::height01(float u, float v) const {
  if (height_map) {
    const texture& t = *height_map.get();
    const float x = u * static_cast<float>(t.width() - 1), y = v * static_cast<float>(t.height() - 1);
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    auto r = [&](int a, int b) { return static_cast<float>(t.get_pixel(a, b).r) / 255.0f; };
    const float top = r(ix, iy) + (r(ix + 1, iy) - r(ix, iy)) * fx;
    const float bottom = r(ix, iy + 1) + (r(ix + 1, iy + 1) - r(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
  }
  // The four amplitudes, 0.55 halved each time, add up to about 1.03, hence the final clamp.
  float h = 0.0f, amplitude = 0.55f, frequency = 3.0f;
  for (int octave = 0; octave < 4; ++octave) {
    h += amplitude * value_noise(u * frequency, v * frequency, seed + octave * 101);
    amplitude *= 0.5f;
    frequency *= 2.1f;
  }
  if (flat_radius > 0.0f) {
    // A level place for a village or a sniper post, rising smoothly into the hills.
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
    // Distances are fractions of the ground's side. With flat_radius 0.1 and flat_blend 0.2, d =
    // 0.2 gives t = 0.5 and half the height; inside the radius the height is 0. The 1e-3 floor
    // avoids dividing by a zero blend.
    const float t = std::clamp((d - flat_radius) / std::max(flat_blend, 1e-3f), 0.0f, 1.0f);
    h *= t * t * (3.0f - 2.0f * t);
  }
  return std::clamp(h, 0.0f, 1.0f);
}

void terrain::on_create() {
  cells = std::clamp(cells, 1, 512);
  if (!(size.x > 0.0f && size.z > 0.0f)) {
    log::error("terrain on \"{}\": a size of {} x {} cannot make ground (both must be above 0); using 10 x 10",
               owner().name(), size.x, size.z);
    size.x = size.z = 10.0f;
  }
  grid_ = cells + 1;
  heights_.assign(static_cast<std::size_t>(grid_) * static_cast<std::size_t>(grid_), 0.0f);
  const float n = static_cast<float>(cells);
  for (int j = 0; j < grid_; ++j)
    for (int i = 0; i < grid_; ++i)
      heights_[static_cast<std::size_t>(j * grid_ + i)] =
          height01(static_cast<float>(i) / n, static_cast<float>(j) / n);
  mesh_ = mesh::height_field(
      size, cells,
      [this](float u, float v) {
        const int i = static_cast<int>(std::lround(u * static_cast<float>(cells)));
        const int j = static_cast<int>(std::lround(v * static_cast<float>(cells)));
        return heights_[static_cast<std::size_t>(std::clamp(j, 0, cells) * grid_ + std::clamp(i, 0, cells))];
      },
      [this](float h01, float slope) {
        if (slope > 0.45f) return mix32(steep_color, high_color, h01);
        return mix32(low_color, high_color, std::clamp((h01 - 0.35f) * 2.5f, 0.0f, 1.0f));
      });
  // The override puts the ground ahead of a mesh_filter on the same object. Without a
  // mesh_renderer at this point, drawn_mesh can still find the ground through built_mesh.
  if (auto* r = owner().get_component<mesh_renderer>()) r->set_mesh_override(mesh_);
}

float terrain::height_at(float x, float z) const {
  const vec3 local = tf().inverse_transform_point(vec3(x, 0.0f, z));
  if (heights_.empty() || local.x < 0.0f || local.z < 0.0f || local.x > size.x || local.z > size.z)
    return tf().position().y;
  const float gx = local.x / size.x * static_cast<float>(cells), gz = local.z / size.z * static_cast<float>(cells);
  // The far edge belongs to the last cell: with 4 cells, gx = 4 gives i = 3 and fx = 1, so i + 1
  // stays inside the grid.
  const int i = std::min(static_cast<int>(gx), cells - 1), j = std::min(static_cast<int>(gz), cells - 1);
  const float fx = gx - static_cast<float>(i), fz = gz - static_cast<float>(j);
  auto h = [&](int a, int b) { return heights_[static_cast<std::size_t>(b * grid_ + a)]; };
  const float near_row = h(i, j) + (h(i + 1, j) - h(i, j)) * fx;
  const float far_row = h(i, j + 1) + (h(i + 1, j + 1) - h(i, j + 1)) * fx;
  const float h01 = near_row + (far_row - near_row) * fz;
  return tf().transform_point(vec3(local.x, h01 * size.y, local.z)).y;
}

}  // namespace km
