// The 2D physics layer on Box2D, for what the game uses it for: bodies and box colliders on a
// menu list, a gravity setting, adding and removing them at run time, and point and ray queries
// at a screen point. Game code includes only this header.
//
// Units: the 2D world is measured in the objects' own world units, which for the menu list (a
// screen-space canvas) are screen pixels, so the mouse position needs no conversion. Underneath,
// Box2D works at 100 pixels to its unit, which keeps its solver in the range it is tuned for.
// Objects move in their X/Y plane and turn about Z (degrees); their Z position is left alone.
//
// A box_collider_2d with no rigid_body_2d on its object or above it is static and follows its
// transform; one under a body is part of it. Static and kinematic bodies follow their
// transforms; dynamic bodies write their placement back after each physics step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/world_layer.h"
#include "platform/math/math.h"

namespace km::physics2d {

void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

namespace detail {
class world2d;
struct body_slot;
struct collider_slot;
}  // namespace detail

enum class body_type : std::uint8_t { dynamic, kinematic, fixed };
enum class force_mode_2d : std::uint8_t { force, impulse };

// What a 2D ray or point query found.
struct hit_2d {
  vec2 point{0.0f};
  vec2 normal{0.0f};
  float distance = 0.0f;  // world units from the origin
  float fraction = 0.0f;  // of the ray's length
  ref<component> collider;
  ref<game_object> object;
  explicit operator bool() const { return collider.get() != nullptr; }
};

class collider_2d : public component {
  KM_COMPONENT(collider_2d, component)
  friend void register_types();
  friend class detail::world2d;

 public:
  ~collider_2d() override;
  vec2 offset() const { return offset_; }  // local units from the object's origin, typical (0, 0)
  void set_offset(const vec2& o);
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool on);
  bool in_world() const { return slot_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 protected:
  void shape_changed();

 private:
  detail::collider_slot* slot_ = nullptr;
  vec2 offset_{0.0f};
  bool is_trigger_ = false;
};

class box_collider_2d : public collider_2d {
  KM_COMPONENT(box_collider_2d, collider_2d)
  friend void register_types();

 public:
  vec2 size() const { return size_; }  // local units (pixels on a canvas), typical (100, 100)
  void set_size(const vec2& s);

 private:
  vec2 size_{1.0f};
};

class rigid_body_2d : public component {
  KM_COMPONENT(rigid_body_2d, component)
  friend void register_types();
  friend class detail::world2d;

 public:
  ~rigid_body_2d() override;
  physics2d::body_type body_type() const { return body_type_; }
  void set_body_type(physics2d::body_type t);
  float mass() const { return mass_; }  // kg, typical 1
  void set_mass(float kg);
  float gravity_scale() const { return gravity_scale_; }  // times the world's gravity, typical 1
  void set_gravity_scale(float s);
  float linear_drag() const { return linear_drag_; }  // 1/s, typical 0
  void set_linear_drag(float d);
  bool fixed_rotation() const { return fixed_rotation_; }
  void set_fixed_rotation(bool on);

  vec2 velocity() const;  // units/s
  void set_velocity(const vec2& v);
  float angular_velocity() const;  // degrees/s
  void set_angular_velocity(float degrees_per_second);
  void add_force(const vec2& f, force_mode_2d mode = force_mode_2d::force);  // kg·units/s² or kg·units/s
  bool in_world() const { return slot_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 private:
  detail::body_slot* slot_ = nullptr;
  physics2d::body_type body_type_ = physics2d::body_type::dynamic;
  float mass_ = 1.0f;
  float gravity_scale_ = 1.0f;
  float linear_drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool fixed_rotation_ = false;
};

// One 2D world for an engine; it installs its own physics-step hook.
class physics2d_system : private world_layer<detail::world2d, physics2d_system> {
 public:
  explicit physics2d_system(engine& e);
  ~physics2d_system();
  physics2d_system(const physics2d_system&) = delete;
  physics2d_system& operator=(const physics2d_system&) = delete;

  static constexpr float pixels_per_unit = 100.0f;  // world units per Box2D unit

  vec2 gravity() const;  // units/s², default (0, -981): 9.81 m/s² at 100 units a metre
  void set_gravity(const vec2& g);
  // Reads "gravity_2d" from a physics settings file (content's physics.json); without a call the
  // content folder's file is read before the first step, when there is one.
  bool load_settings(const std::filesystem::path& file);

  // The nearest collider along a ray; an empty hit when there is none.
  hit_2d raycast(const vec2& origin, const vec2& direction, float distance = 1e6f,
                 std::uint32_t mask = layers::default_raycast_mask, bool hit_triggers = true);
  // A collider containing the point (the latest to join the world when several do), or null.
  collider_2d* overlap_point(const vec2& point, std::uint32_t mask = layers::default_raycast_mask,
                             bool hit_triggers = true);
  std::size_t overlap_point_all(const vec2& point, std::vector<collider_2d*>& out,
                                std::uint32_t mask = layers::default_raycast_mask, bool hit_triggers = true);

  void step(float dt);
  std::size_t body_count() const;
};

// The same queries on km::service<physics2d_system>() (nothing found without one), kept for the
// same reason as the 3D ones: callers need not hold the system or check for it.
hit_2d raycast(const vec2& origin, const vec2& direction, float distance = 1e6f,
               std::uint32_t mask = layers::default_raycast_mask, bool hit_triggers = true);
collider_2d* overlap_point(const vec2& point, std::uint32_t mask = layers::default_raycast_mask,
                           bool hit_triggers = true);

}  // namespace km::physics2d
