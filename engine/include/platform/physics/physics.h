// The 3D physics layer on Bullet: colliders, rigid bodies, joints, a character body, ray and
// line casts, sphere overlaps and contact messages. One world per engine (physics_system), for
// every loaded scene and the persistent one. Game code includes only this header.
//
// The model:
//   - A collider on an object with no rigid_body on it or above it is static: it follows its
//     transform (checked at every physics step). A rigid_body on the object or the nearest one
//     above it takes the collider in as part of its shape; a kinematic body follows its
//     transform, a dynamic one writes its placement back to the transform after each step.
//   - Trigger colliders and non-convex mesh colliders never join a body's shape: they follow
//     their own transform (which the body moves) and report contacts on their own.
//   - The object's layer is the collider's layer; the layer collision matrix (physics.json,
//     "ignore_layer_collisions") says which layers touch. Queries take a layer mask
//     (default: every layer but 2 "Ignore Raycast") and hit triggers unless told not to.
//   - Contacts are named messages, sent after the physics step to every component of both
//     objects (and of the body's object when the collider sits on a child of it):
//       OnTriggerEnter / OnTriggerExit   argument: the other collider (ref<component>)
//       OnCollisionEnter                 argument: ray_hit {point, normal towards the
//                                        receiver, distance = penetration depth, collider and
//                                        object of the other side}
//       OnCollisionExit                  argument: the other collider
//     Each begin and each end is sent once. A collider that is disabled, deactivated or
//     destroyed while touching ends its contacts at once (the other side gets the exit while the
//     collider still exists; during contact delivery it joins the same delivery). Handlers may
//     destroy or deactivate anything. Contacts need a dynamic body on one side, or a trigger
//     and something that moves (a body, or a collider on one).
//   - Transforms moved by game code reach the physics world at the next physics step, or at
//     once with sync_transforms(). Colliders added or removed, trigger switches and layer
//     changes are seen by the next query at once. Bodies that sleep stay where they are until
//     something touches, pushes or moves them.
//   - Units: metres, kilograms, seconds; angles in degrees (angular velocity in degrees/s).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/world_layer.h"
#include "platform/math/math.h"

namespace km::physics {

class collider;
class rigid_body;
class joint;
class physics_system;

// Registers every component type and enum of this layer with the type registry.
void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

namespace detail {
class world;
struct collider_slot;
struct body_slot;
struct joint_slot;
struct shape_desc;
}  // namespace detail

// Names of the contact messages (see the top of this header).
inline constexpr std::string_view trigger_enter_message = "OnTriggerEnter";
inline constexpr std::string_view trigger_exit_message = "OnTriggerExit";
inline constexpr std::string_view collision_enter_message = "OnCollisionEnter";
inline constexpr std::string_view collision_exit_message = "OnCollisionExit";

// A ray reaches at most this far (m), so that hit distances keep millimetre precision.
inline constexpr float max_ray_distance = 10000.0f;

enum class force_mode : std::uint8_t {
  force,            // N, applied over the next step
  acceleration,     // m/s², applied over the next step, whatever the mass
  impulse,          // N·s, at once
  velocity_change,  // m/s, at once, whatever the mass
};

// Whether a query reports trigger colliders.
enum class query_triggers : std::uint8_t { collide, ignore };

// The long axis of a capsule.
enum class capsule_axis : std::uint8_t { x, y, z };

// Degrees of freedom a rigid body gives up, in world axes. Content lists names, e.g.
// "constraints": ["freeze_rotation_x", "freeze_rotation_z"]; the values combine as bits.
enum class constraint : std::uint32_t {
  none = 0,
  freeze_position_x = 2,
  freeze_position_y = 4,
  freeze_position_z = 8,
  freeze_rotation_x = 16,
  freeze_rotation_y = 32,
  freeze_rotation_z = 64,
  freeze_position = 14,
  freeze_rotation = 112,
  freeze_all = 126,
};

// What a character body's move ran into.
enum class collision_flags : std::uint8_t { none = 0, sides = 1, above = 2, below = 4 };
constexpr collision_flags operator|(collision_flags a, collision_flags b) {
  return static_cast<collision_flags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool has(collision_flags set, collision_flags f) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(f)) != 0;
}

// An axis-aligned box in world space.
struct bounds {
  vec3 min{0.0f};
  vec3 max{0.0f};
  vec3 center() const { return (min + max) * 0.5f; }
  vec3 size() const { return max - min; }
};

// Geometry for mesh colliders: points, optional triangles (three indices each) and optional
// texture coordinates (one per point). The renderer's mesh assets can hand one over at run time.
struct collision_mesh {
  std::vector<vec3> points;
  std::vector<std::uint32_t> triangles;
  std::vector<vec2> uvs;
};

// ---------------------------------------------------------------------------------------------
// Colliders

class collider : public component {
  KM_COMPONENT(collider, component)
  friend void register_types();
  friend class detail::world;

 public:
  ~collider() override;

  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool on);
  // Offset of the shape from the object's origin, in the object's local (scaled) space.
  vec3 center() const { return center_; }
  void set_center(const vec3& c);

  // The body this collider is part of or moves with; null for a static collider.
  rigid_body* attached_rigid_body() const;
  // True once the collider is in the physics world (enabled, on an active object, valid shape).
  bool in_world() const { return slot_ != nullptr; }
  bounds world_bounds() const;
  // A ray against this collider alone (ignores layers and the trigger flag).
  bool raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance = max_ray_distance) const;
  // The collider's surface as world-space triangles (appended), for the navigation baker.
  void collect_triangles(std::vector<vec3>& vertices, std::vector<std::uint32_t>& indices) const;

  void on_enable() override;
  void on_disable() override;

  // Internal: the shape this collider asks for, in its local space before scaling.
  virtual void describe_shape(detail::shape_desc& desc) const = 0;
  detail::collider_slot* slot() const { return slot_; }

 protected:
  // Setters of derived types call this after changing their geometry.
  void geometry_changed();

 private:
  detail::collider_slot* slot_ = nullptr;
  vec3 center_{0.0f};
  bool is_trigger_ = false;
};

class box_collider : public collider {
  KM_COMPONENT(box_collider, collider)
  friend void register_types();

 public:
  vec3 size() const { return size_; }  // m, full edge lengths before scaling, typical (1, 1, 1)
  void set_size(const vec3& s);
  void describe_shape(detail::shape_desc& desc) const override;

 private:
  vec3 size_{1.0f};
};

class sphere_collider : public collider {
  KM_COMPONENT(sphere_collider, collider)
  friend void register_types();

 public:
  float radius() const { return radius_; }  // m before scaling, typical 0.5
  void set_radius(float r);
  void describe_shape(detail::shape_desc& desc) const override;

 private:
  float radius_ = 0.5f;
};

class capsule_collider : public collider {
  KM_COMPONENT(capsule_collider, collider)
  friend void register_types();

 public:
  float radius() const { return radius_; }  // m before scaling, typical 0.5
  void set_radius(float r);
  float height() const { return height_; }  // m end to end, caps included, typical 2
  void set_height(float h);
  capsule_axis direction() const { return direction_; }
  void set_direction(capsule_axis a);
  void describe_shape(detail::shape_desc& desc) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  capsule_axis direction_ = capsule_axis::y;
};

// A convex hull of points (convex: true) or a triangle mesh (convex: false). Content gives
// "points", "triangles" and "uvs"; set_mesh() hands over geometry at run time. A triangle mesh
// cannot be part of a dynamic body (it moves with the body instead, as a kinematic shape).
class mesh_collider : public collider {
  KM_COMPONENT(mesh_collider, collider)
  friend void register_types();

 public:
  bool convex() const { return convex_; }
  void set_convex(bool on);
  void set_mesh(std::shared_ptr<const collision_mesh> mesh);
  // The geometry in use: the one set at run time, else the authored one.
  std::shared_ptr<const collision_mesh> mesh() const;
  void describe_shape(detail::shape_desc& desc) const override;

 private:
  bool convex_ = false;
  std::vector<vec3> points_;
  std::vector<int> triangles_;
  std::vector<vec2> uvs_;
  std::shared_ptr<const collision_mesh> runtime_mesh_;
  mutable std::shared_ptr<const collision_mesh> authored_mesh_;  // built from the fields on first use
};

// A capsule that moves only when told to, sliding along what it runs into (no forces, no
// gravity of its own). Rays hit it like any collider; dynamic bodies bump into it.
class character_body : public collider {
  KM_COMPONENT(character_body, collider)
  friend void register_types();

 public:
  float radius() const { return radius_; }  // m, typical 0.5
  void set_radius(float r);
  float height() const { return height_; }  // m end to end, typical 2
  void set_height(float h);
  float slope_limit() const { return slope_limit_; }  // degrees a floor may tilt, typical 45
  void set_slope_limit(float degrees) { slope_limit_ = degrees; }
  float step_offset() const { return step_offset_; }  // m of ledge it climbs, typical 0.3
  void set_step_offset(float m) { step_offset_ = m; }
  float skin_width() const { return skin_width_; }  // m kept off surfaces, typical 0.08
  void set_skin_width(float m) { skin_width_ = m; }

  // Moves by `motion` (m, world space) as far as the world lets it, sliding along walls and
  // floors; returns what it touched on the way.
  collision_flags move(const vec3& motion);
  bool is_grounded() const { return has(flags_, collision_flags::below); }
  collision_flags last_collision_flags() const { return flags_; }
  vec3 velocity() const { return velocity_; }  // m/s of the last move
  void describe_shape(detail::shape_desc& desc) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slope_limit_ = 45.0f;
  float step_offset_ = 0.3f;
  float skin_width_ = 0.08f;
  collision_flags flags_ = collision_flags::none;
  vec3 velocity_{0.0f};
  bool grounded_ = false;  // run time, mirrors is_grounded() for dumps
};

// ---------------------------------------------------------------------------------------------
// Rigid bodies

class rigid_body : public component {
  KM_COMPONENT(rigid_body, component)
  friend void register_types();
  friend class detail::world;

 public:
  ~rigid_body() override;

  float mass() const { return mass_; }  // kg, typical 1
  void set_mass(float kg);
  float drag() const { return drag_; }  // 1/s of linear slowing, typical 0
  void set_drag(float d);
  float angular_drag() const { return angular_drag_; }  // 1/s of turning slowing, typical 0.05
  void set_angular_drag(float d);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool on);
  std::uint32_t constraints() const;  // bits of physics::constraint
  void set_constraints(std::uint32_t bits);
  bool continuous() const { return continuous_; }  // swept collision for fast bodies
  void set_continuous(bool on);

  vec3 velocity() const;  // m/s
  void set_velocity(const vec3& v);
  vec3 angular_velocity() const;  // degrees/s about each world axis
  void set_angular_velocity(const vec3& degrees_per_second);

  void add_force(const vec3& f, force_mode mode = force_mode::force);
  void add_relative_force(const vec3& f, force_mode mode = force_mode::force);  // f in local axes
  void add_force_at_position(const vec3& f, const vec3& world_point, force_mode mode = force_mode::force);
  // About world axes: N·m (force), N·m·s (impulse), degrees/s² (acceleration), degrees/s
  // (velocity change).
  void add_torque(const vec3& t, force_mode mode = force_mode::force);
  void add_relative_torque(const vec3& t, force_mode mode = force_mode::force);
  // A push away from `position` (explosion centre, world), falling off linearly to nothing at
  // `radius` (0: full force at any distance), its direction taken from a point
  // `upwards_modifier` metres below the centre so that blasts lift what they push.
  void add_explosion_force(float force, const vec3& position, float radius, float upwards_modifier = 0.0f,
                           force_mode mode = force_mode::force);

  // The placement in the physics world (the object's placement as of the last step).
  vec3 position() const;
  quat rotation() const;
  vec3 world_center_of_mass() const;
  // Kinematic bodies: where to be at the next step (moves the transform).
  void move_position(const vec3& p);
  void move_rotation(const quat& q);

  bool is_sleeping() const;
  void sleep();
  void wake_up();

  void on_enable() override;
  void on_disable() override;

  detail::body_slot* slot() const { return slot_; }

 private:
  detail::body_slot* slot_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  bool continuous_ = false;
  std::vector<constraint> constraints_;
  // Run-time mirrors for dumps and scenario checks, refreshed after each step.
  vec3 velocity_mirror_{0.0f};
  bool sleeping_mirror_ = false;
};

// ---------------------------------------------------------------------------------------------
// Joints: on the object of body A (its own rigid_body), joined to `connected_body` (or to the
// world when none). Anchor and axis are in A's local space; the connected side keeps the
// relative placement the two had when the joint was first made.

class joint : public component {
  KM_COMPONENT(joint, component)
  friend void register_types();
  friend class detail::world;

 public:
  ~joint() override;

  rigid_body* connected_body() const { return connected_body_.get(); }
  void set_connected_body(rigid_body* b);
  vec3 anchor() const { return anchor_; }  // local point of A, m
  void set_anchor(const vec3& a);
  vec3 axis() const { return axis_; }  // local axis of A: hinge axis, or twist axis of a cone-twist
  void set_axis(const vec3& a);
  bool enable_collision() const { return enable_collision_; }  // whether A and B still collide
  void set_enable_collision(bool on);
  // True while the joint holds in the physics world.
  bool in_world() const;

  void on_enable() override;
  void on_disable() override;

  detail::joint_slot* slot() const { return slot_; }

 protected:
  void settings_changed();

 private:
  detail::joint_slot* slot_ = nullptr;
  ref<rigid_body> connected_body_;
  vec3 anchor_{0.0f};
  vec3 axis_{1.0f, 0.0f, 0.0f};
  bool enable_collision_ = false;
};

class hinge_joint : public joint {
  KM_COMPONENT(hinge_joint, joint)
  friend void register_types();

 public:
  bool use_limits() const { return use_limits_; }
  float min_limit() const { return min_limit_; }  // degrees, typical -90
  float max_limit() const { return max_limit_; }  // degrees, typical 90
  void set_limits(bool use, float min_degrees, float max_degrees);
  // Current angle about the axis, degrees (0 where the joint was made).
  float angle() const;

 private:
  bool use_limits_ = false;
  float min_limit_ = -90.0f;
  float max_limit_ = 90.0f;
};

// A ball joint with a cone of swing and a twist range: what ragdoll shoulders, hips and necks use.
class cone_twist_joint : public joint {
  KM_COMPONENT(cone_twist_joint, joint)
  friend void register_types();

 public:
  vec3 swing_axis() const { return swing_axis_; }  // local, square to the twist axis
  void set_swing_axis(const vec3& a);
  float twist_limit() const { return twist_limit_; }    // degrees either way, typical 20
  float swing1_limit() const { return swing1_limit_; }  // degrees about the swing axis, typical 40
  float swing2_limit() const { return swing2_limit_; }  // degrees about the third axis, typical 40
  void set_limits(float twist_degrees, float swing1_degrees, float swing2_degrees);

 private:
  vec3 swing_axis_{0.0f, 1.0f, 0.0f};
  float twist_limit_ = 20.0f;
  float swing1_limit_ = 40.0f;
  float swing2_limit_ = 40.0f;
};

// ---------------------------------------------------------------------------------------------
// A sandbox helper: logs "trigger LABEL: PATH entered" / "... left" for each contact.

class trigger_logger : public behaviour {
  KM_COMPONENT(trigger_logger, behaviour)
  friend void register_types();

 public:
  int entered() const { return entered_; }
  int left() const { return left_; }
  void on_trigger_enter(collider* other);
  void on_trigger_exit(collider* other);

 private:
  std::string label_ = "zone";
  int entered_ = 0;
  int left_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The world

struct physics_stats {
  std::size_t static_colliders = 0;  // colliders that are their own object in the world
  std::size_t bodies = 0;
  std::size_t joints = 0;
  std::size_t touching_pairs = 0;
  std::uint64_t steps = 0;
};

// One physics world for an engine. Construct it once with the engine (it installs its hooks for
// the world step and contact delivery) and keep it as long as the engine runs.
class physics_system : private world_layer<detail::world, physics_system> {
 public:
  explicit physics_system(engine& e);
  ~physics_system();
  physics_system(const physics_system&) = delete;
  physics_system& operator=(const physics_system&) = delete;

  vec3 gravity() const;  // m/s², default (0, -9.81, 0)
  void set_gravity(const vec3& g);
  bool layers_collide(int a, int b) const;
  void set_layers_collide(int a, int b, bool collide);
  // Reads "gravity" and "ignore_layer_collisions" from a physics settings file (content's
  // physics.json: {"kestrelmoor": "physics", "gravity": [0, -9.81, 0],
  // "ignore_layer_collisions": [["skeleton", "skeleton"]]}). Without a call, the content
  // folder's physics.json is read before the first step, when there is one.
  bool load_settings(const std::filesystem::path& file);

  // Pushes every transform change to the world now instead of at the next step.
  void sync_transforms();

  // Queries. A hit's distance is along the normalised direction; direction need not be unit.
  bool raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance = max_ray_distance,
               std::uint32_t mask = layers::default_raycast_mask, query_triggers triggers = query_triggers::collide);
  // Every collider along the ray (its nearest hit each), nearest first; `hits` is cleared first.
  std::size_t raycast_all(const vec3& origin, const vec3& direction, std::vector<ray_hit>& hits,
                          float max_distance = max_ray_distance, std::uint32_t mask = layers::default_raycast_mask,
                          query_triggers triggers = query_triggers::collide);
  bool linecast(const vec3& start, const vec3& end, ray_hit& hit, std::uint32_t mask = layers::default_raycast_mask,
                query_triggers triggers = query_triggers::collide);
  // Colliders touching a sphere (each once); `out` is cleared first.
  std::size_t overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out,
                             std::uint32_t mask = layers::default_raycast_mask,
                             query_triggers triggers = query_triggers::collide);

  // The two halves of a physics step; the hooks call them, tests and benchmarks may too.
  void step(float dt);
  void deliver_contacts();

  physics_stats stats() const;
  // The world underneath (the private header platform/physics/world.h defines it and reaches
  // Bullet through it, for the layer's tests and benchmarks).
  detail::world& internals() { return *world_; }
};

// The same queries on km::service<physics_system>(); with no world they find nothing. These
// wrappers carry their weight: game components cast rays and lines from many places without
// holding the system, and a query that finds nothing without a world spares each a null check.
bool raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance = max_ray_distance,
             std::uint32_t mask = layers::default_raycast_mask, query_triggers triggers = query_triggers::collide);
bool raycast(const vec3& origin, const vec3& direction, float max_distance = max_ray_distance,
             std::uint32_t mask = layers::default_raycast_mask, query_triggers triggers = query_triggers::collide);
std::size_t raycast_all(const vec3& origin, const vec3& direction, std::vector<ray_hit>& hits,
                        float max_distance = max_ray_distance, std::uint32_t mask = layers::default_raycast_mask,
                        query_triggers triggers = query_triggers::collide);
bool linecast(const vec3& start, const vec3& end, ray_hit& hit, std::uint32_t mask = layers::default_raycast_mask,
              query_triggers triggers = query_triggers::collide);
bool linecast(const vec3& start, const vec3& end, std::uint32_t mask = layers::default_raycast_mask,
              query_triggers triggers = query_triggers::collide);
std::size_t overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out,
                           std::uint32_t mask = layers::default_raycast_mask,
                           query_triggers triggers = query_triggers::collide);
std::vector<collider*> overlap_sphere(const vec3& center, float radius,
                                      std::uint32_t mask = layers::default_raycast_mask,
                                      query_triggers triggers = query_triggers::collide);

}  // namespace km::physics
