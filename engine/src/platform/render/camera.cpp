/*
 * Turns an object's transform and the camera's lens settings into matrices, and maps points
 * between world space, viewport space (0 to 1 across the camera's rectangle) and pixels. Enabled
 * cameras sit in a shared live list, which the lookups filter and order. The conversions lean on
 * pixel_rect, whose size comes from the render target or else the screen, so results shift when
 * that size does. Matrices are rebuilt on each call, and setters that meet a bad value log it and
 * keep the old one.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/render/world.h"

namespace km {

namespace {

// A w this close to zero (a point on the camera's own plane) is kept away from a division by zero.
float safe_w(float w) {
  constexpr float tiny = 1e-7f;
  if (std::abs(w) < tiny) return w < 0.0f ? -tiny : tiny;
  return w;
}

// Clamps the edges rather than the size, so a part hanging outside is cut off, not shifted in: x
// -0.25 with width 0.5 gives x 0 and width 0.25. A negative width or height ends as 0.
rect clamped_unit(const rect& r) {
  const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

camera::camera() = default;
camera::~camera() = default;

// The lowest creation serial wins among the tagged cameras, so the order in which they were
// enabled does not matter. Null when none qualifies.
camera* camera::main() {
  camera* best = nullptr;
  for (camera* c : render::detail::live().cameras.items) {
    if (!c->owner().compare_tag("MainCamera") || !c->owner().visible_to_lookups()) continue;
    if (!best || c->owner().creation_serial() < best->owner().creation_serial()) best = c;
  }
  return best;
}

std::vector<camera*> camera::all_cameras() {
  std::vector<camera*> out;
  for (camera* c : render::detail::live().cameras.items)
    if (c->owner().visible_to_lookups()) out.push_back(c);
  // Lower depth comes first. std::sort is not stable, so the serial settles equal depths and keeps
  // the order the same from call to call.
  std::sort(out.begin(), out.end(), [](const camera* a, const camera* b) {
    if (a->depth() != b->depth()) return a->depth() < b->depth();
    return a->owner().creation_serial() < b->owner().creation_serial();
  });
  return out;
}

void camera::on_create() {
  // A target assigned beforehand is kept. Both sides must reach 1 because the cast drops
  // fractions: 0.9 would become a texture 0 pixels wide.
  if (target_size_.x >= 1.0f && target_size_.y >= 1.0f && !target_)
    target_ = std::make_shared<render_texture>(static_cast<int>(target_size_.x), static_cast<int>(target_size_.y));
}

void camera::on_enable() { render::detail::live().cameras.add(this); }
void camera::on_disable() { render::detail::live().cameras.remove(this); }

void camera::set_field_of_view(float degrees) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!(degrees > 0.0f && degrees < 180.0f)) {
    log::error("camera on \"{}\": a field of view of {} degrees was refused (it must lie between 0 and 180)",
               owner().name(), degrees);
    return;
  }
  field_of_view_ = degrees;
}

void camera::set_clip_planes(float near_plane, float far_plane) {
  if (!(near_plane > 0.0f) || !(far_plane > near_plane)) {
    log::error("camera on \"{}\": clip planes {} to {} were refused (0 < near < far)", owner().name(), near_plane,
               far_plane);
    return;
  }
  near_ = near_plane;
  far_ = far_plane;
}

void camera::set_orthographic_size(float s) {
  if (!(s > 0.0f)) {
    log::error("camera on \"{}\": an orthographic size of {} was refused (it must be above 0)", owner().name(), s);
    return;
  }
  orthographic_size_ = s;
}

void camera::set_layer_drawn(std::string_view layer_name, bool on) {
  const int layer = layers::name_to_layer(layer_name);
  if (layer < 0) {
    log::error("camera on \"{}\": no layer is named \"{}\" (name it in content/project.json)", owner().name(),
               layer_name);
    return;
  }
  // One bit per layer: layer 3 gives the mask 8, which is either set or cleared while the other
  // bits stay as they were.
  const std::uint32_t bit = 1u << layer;
  set_culling_mask(on ? (culling_mask() | bit) : (culling_mask() & ~bit));
}

void camera::toggle_layer(std::string_view layer_name) {
  const int layer = layers::name_to_layer(layer_name);
  if (layer < 0) {
    log::error("camera on \"{}\": no layer is named \"{}\" (name it in content/project.json)", owner().name(),
               layer_name);
    return;
  }
  set_culling_mask(culling_mask() ^ (1u << layer));
}

rect camera::pixel_rect() const {
  float w = 0.0f, h = 0.0f;
  if (target_) {
    w = static_cast<float>(target_->width());
    h = static_cast<float>(target_->height());
  } else {
    // At least 1 pixel, so a screen reported as 0 wide or high still gives a usable size to divide
    // by.
    w = static_cast<float>(std::max(1, service<platform_info>()->screen_width));
    h = static_cast<float>(std::max(1, service<platform_info>()->screen_height));
  }
  // The stored rectangle is in fractions of the target: {0.5, 0, 0.5, 1} on 1920 by 1080 becomes
  // {960, 0, 960, 1080}.
  const rect r = clamped_unit(rect_);
  return {r.x * w, r.y * h, r.width * w, r.height * h};
}

int camera::pixel_width() const { return static_cast<int>(std::lround(pixel_rect().width)); }
int camera::pixel_height() const { return static_cast<int>(std::lround(pixel_rect().height)); }

float camera::aspect() const {
  const rect r = pixel_rect();
  // A rectangle with no height counts as square, which keeps infinity and NaN out of the
  // projection.
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// The scale is fixed at 1, so scaling the camera's object does not stretch the view.
mat4 camera::camera_to_world_matrix() const { return trs(tf().position(), tf().rotation(), vec3(1.0f)); }

mat4 camera::world_to_camera_matrix() const { return inverse(camera_to_world_matrix()); }

mat4 camera::projection_matrix() const {
  const float a = aspect();
  if (orthographic_) {
    // The orthographic size is half the visible height: size 5 at aspect 1.6 shows 10 units by 16.
    const float hh = orthographic_size_, hw = orthographic_size_ * a;
    return km::orthographic(-hw, hw, -hh, hh, near_, far_);
  }
  return perspective(field_of_view_, a, near_, far_);
}

vec3 camera::world_to_viewport_point(const vec3& world) const {
  const vec3 local = transform_point(world_to_camera_matrix(), world);
  const vec4 clip = projection_matrix() * vec4(local, 1.0f);
  const float w = orthographic_ ? 1.0f : safe_w(clip.w);
  // x and y go from -1..1 to 0..1, while z stays the distance along the view axis instead of a
  // clip depth. viewport_to_world_point needs that distance to undo the mapping.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, local.z};
}

vec3 camera::viewport_to_screen_point(const vec3& v) const {
  const rect r = pixel_rect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

vec3 camera::screen_to_viewport_point(const vec3& s) const {
  const rect r = pixel_rect();
  return {r.width > 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

vec3 camera::world_to_screen_point(const vec3& world) const {
  return viewport_to_screen_point(world_to_viewport_point(world));
}

vec3 camera::viewport_to_camera_direction(const vec2& v) const {
  // The point at depth 1 in camera space that the viewport point sees.
  const float ndc_x = v.x * 2.0f - 1.0f, ndc_y = v.y * 2.0f - 1.0f;
  const float t = std::tan(0.5f * field_of_view_ * deg_to_rad);
  // Left unnormalized with z at 1, so multiplying by a depth lands on the plane at that depth.
  // With a 90 degree field of view t is 1, and at aspect 2 the viewport point (1, 0.5) gives (2,
  // 0, 1).
  return {ndc_x * t * aspect(), ndc_y * t, 1.0f};
}

vec3 camera::viewport_to_world_point(const vec3& v) const {
  vec3 local;
  if (orthographic_) {
    local = {(v.x * 2.0f - 1.0f) * orthographic_size_ * aspect(), (v.y * 2.0f - 1.0f) * orthographic_size_, v.z};
  } else {
    // v.z is measured along the view axis, not along the slanted line of sight. At 0 each viewport
    // point collapses onto the camera's position.
    local = viewport_to_camera_direction(vec2(v)) * v.z;
  }
  return transform_point(camera_to_world_matrix(), local);
}

vec3 camera::screen_to_world_point(const vec3& s) const { return viewport_to_world_point(screen_to_viewport_point(s)); }

// Only x and y of the viewport point count. The ray starts on the near plane, so whatever lies
// between the camera and that plane is not hit.
ray camera::viewport_point_to_ray(const vec3& v) const {
  const mat4 to_world = camera_to_world_matrix();
  ray r;
  if (orthographic_) {
    const vec3 local{(v.x * 2.0f - 1.0f) * orthographic_size_ * aspect(), (v.y * 2.0f - 1.0f) * orthographic_size_,
                     near_};
    r.origin = transform_point(to_world, local);
    r.direction = normalized(tf().forward());
  } else {
    const vec3 d = viewport_to_camera_direction(vec2(v));
    // d has depth 1, so scaling it by near_ puts the origin exactly at the near plane's depth.
    r.origin = transform_point(to_world, d * near_);
    r.direction = normalized(transform_vector(to_world, d));
  }
  return r;
}

ray camera::screen_point_to_ray(const vec3& s) const { return viewport_point_to_ray(screen_to_viewport_point(s)); }

}  // namespace km
