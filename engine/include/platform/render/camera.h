// Cameras: what is drawn (layers, depth order, viewport, target) and the conversions between
// the world, the viewport and the screen. Cameras keep all of this without a renderer, so game
// logic that aims through them runs headless too. Public on its own, and a part of "platform/render/render.h".
//
// Spaces: camera space is the camera object's own frame (left-handed, +Z forward, +Y up, no
// scale). Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right of the
// camera's rectangle; screen points are pixels from the bottom left of the screen (or of the
// target texture). The third coordinate of a screen or viewport point is the depth along the
// camera's forward axis in world units; a point behind the camera has a negative depth.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace km {

class material;

struct ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  vec3 get_point(float distance) const { return origin + direction * distance; }
};

// skybox: the scene's sky; solid_color: background_color; depth_only: keeps the colour of the
// cameras drawn before (a scope or weapon view over the main one); nothing: clears nothing.
enum class camera_clear : std::uint8_t { skybox, solid_color, depth_only, nothing };

class camera : public behaviour {
  KM_COMPONENT(camera, behaviour)
 public:
  camera();
  ~camera() override;

  // The first enabled camera of an active object tagged "MainCamera" (in creation order), or
  // null when there is none.
  static camera* main();
  // Enabled cameras of active objects, by depth (lowest first), then creation order.
  static std::vector<camera*> all_cameras();

  float field_of_view() const { return field_of_view_; }  // vertical, degrees, typically 60
  // Refused with an error line outside (0, 180).
  void set_field_of_view(float degrees);
  float near_clip_plane() const { return near_; }  // world units, typically 0.3
  float far_clip_plane() const { return far_; }    // world units, typically 1000
  void set_clip_planes(float near_plane, float far_plane);
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool on) { orthographic_ = on; }
  float orthographic_size() const { return orthographic_size_; }  // half the view height, world units
  void set_orthographic_size(float s);

  // Layer bits this camera draws; all 32 by default.
  std::uint32_t culling_mask() const { return static_cast<std::uint32_t>(culling_mask_); }
  void set_culling_mask(std::uint32_t mask) { culling_mask_ = static_cast<int>(mask); }
  bool draws_layer(int layer) const { return layer >= 0 && layer < 32 && ((culling_mask() >> layer) & 1u); }
  // Turns one layer's bit on or off (the kill cam's x-ray layer); an unknown name logs an error.
  void set_layer_drawn(std::string_view layer_name, bool on);
  void toggle_layer(std::string_view layer_name);

  float depth() const { return depth_; }  // draw order: lower first
  void set_depth(float d) { depth_ = d; }
  // Normalised viewport rectangle, (0, 0, 1, 1) for the whole target; clamped to it when used.
  rect viewport_rect() const { return rect_; }
  void set_viewport_rect(const rect& r) { rect_ = r; }
  camera_clear clear_flags() const { return clear_; }
  void set_clear_flags(camera_clear c) { clear_ = c; }
  color background_color() const { return background_; }
  void set_background_color(const color& c) { background_ = c; }

  // The texture this camera draws into instead of the screen (null: the screen).
  const std::shared_ptr<render_texture>& target_texture() const { return target_; }
  void set_target_texture(std::shared_ptr<render_texture> t) { target_ = std::move(t); }

  // The rectangle drawn into, in pixels of the screen or of the target texture.
  rect pixel_rect() const;
  int pixel_width() const;
  int pixel_height() const;
  float aspect() const;  // pixel width / height

  mat4 world_to_camera_matrix() const;
  mat4 camera_to_world_matrix() const;
  mat4 projection_matrix() const;

  vec3 world_to_screen_point(const vec3& world) const;
  vec3 world_to_viewport_point(const vec3& world) const;
  // The z of the point is its depth in front of the camera.
  vec3 screen_to_world_point(const vec3& screen) const;
  vec3 viewport_to_world_point(const vec3& viewport) const;
  vec3 screen_to_viewport_point(const vec3& screen) const;
  vec3 viewport_to_screen_point(const vec3& viewport) const;
  // A ray from the near plane through the point (its z is ignored).
  ray screen_point_to_ray(const vec3& screen) const;
  ray viewport_point_to_ray(const vec3& viewport) const;

  void on_enable() override;
  void on_disable() override;
  void on_create() override;

  std::size_t registry_index = static_cast<std::size_t>(-1);  // render world bookkeeping

 private:
  friend void register_render_types();
  vec3 viewport_to_camera_direction(const vec2& viewport) const;

  float field_of_view_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  bool orthographic_ = false;
  float orthographic_size_ = 5.0f;
  int culling_mask_ = -1;
  float depth_ = 0.0f;
  rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  camera_clear clear_ = camera_clear::skybox;
  color background_{0.19f, 0.30f, 0.47f, 1.0f};
  vec2 target_size_{0.0f, 0.0f};  // content: pixels of a target texture made when created
  std::shared_ptr<render_texture> target_;
};

}  // namespace km
