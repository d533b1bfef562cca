// Private to the physics layer: the Bullet world behind physics_system, and the slots that tie
// our components to Bullet objects. Benchmarks and tests of this layer may include it.
//
// Index of the sources: world.cpp (lifetime, settings, placement of colliders and bodies,
// the step), shapes.cpp (shape building and checks), queries.cpp, contacts.cpp, joints.cpp,
// components.cpp (the component methods), character_body.cpp, registration.cpp.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/physics/bullet.h"
#include "platform/physics/physics.h"

namespace km::physics::detail {

// World placement of an object: position, rotation and the product of the chain's scales.
struct pose {
  vec3 position{0.0f};
  quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 scale{1.0f};
  bool operator==(const pose& o) const { return position == o.position && rotation == o.rotation && scale == o.scale; }
};
// One walk up the parent chain (no matrices), the same numbers every time for the same input.
pose world_pose(const transform& t);
bool is_finite(const pose& p);

// Each value on its own: a sum of large finite values could overflow.
template <typename... F>
inline bool all_finite(F... v) {
  return (std::isfinite(v) && ...);
}
inline bool all_finite(const vec3& v) { return all_finite(v.x, v.y, v.z); }

inline btVector3 to_bt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline vec3 to_km(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline quat to_km(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(const vec3& p, const quat& q) { return btTransform(to_bt(q), to_bt(p)); }

enum class shape_kind : std::uint8_t { none, box, sphere, capsule, convex, triangles };

struct shape_desc {
  shape_kind kind = shape_kind::none;
  vec3 half_extents{0.5f};
  float radius = 0.5f;
  float height = 2.0f;  // end to end
  capsule_axis axis = capsule_axis::y;
  std::shared_ptr<const collision_mesh> mesh;
};

// How a Bullet object moves.
enum class motion : std::uint8_t { fixed, moved, dynamic };

// What every Bullet object's user pointer points at: the broadphase filter and the queries read
// it without knowing which slot type it is.
struct bt_owner {
  bool is_body = false;
  motion kind = motion::fixed;
  bool trigger = false;
  const struct body_slot* body = nullptr;  // the body it is, or moves with
};

struct body_slot;

struct collider_slot : bt_owner {
  // What every step looks at first, kept together: the object, what the last sync saw of it,
  // and the Bullet object it moves.
  game_object* obj = nullptr;
  const transform* last_parent = nullptr;
  int last_layer = 0;
  std::unique_ptr<btCollisionObject> object;  // when it is its own Bullet object
  pose last_pose;

  world* w = nullptr;
  collider* comp = nullptr;
  std::uint32_t serial = 0;
  bool is_character = false;

  // The shape, built for `built_scale`. Owned here; a body's compound only points at it.
  shape_desc desc;
  vec3 built_scale{1.0f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_iface;
  bool valid_shape = false;
  bool shape_dirty = true;  // rebuilt when next placed, so set-up calls made right after adding it count

  // Where it is: a part of a body's shape, or its own object (static or following a body).
  body_slot* parent_body = nullptr;
  int child_index = -1;
  body_slot* follows = nullptr;
  std::size_t standalone_index = static_cast<std::size_t>(-1);
  bool pending = false;
  std::uint32_t query_stamp = 0;

  int layer() const;
  btTransform shape_transform(const pose& p) const;  // world placement of the shape
};

struct joint_slot;

struct body_slot : bt_owner {
  world* w = nullptr;
  rigid_body* comp = nullptr;
  game_object* obj = nullptr;
  std::uint32_t serial = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<collider_slot*> children;
  std::vector<collider_slot*> followers;
  std::vector<joint_slot*> joints;
  vec3 com{0.0f};  // centre of mass in the object's unscaled frame
  pose written;    // the object's placement as the body last left it
  btTransform last_good;
  bool in_world = false;
  bool dirty = false;
  std::size_t index = 0;
  int depth = 0;
  bool kinematic() const { return comp->is_kinematic(); }
};

struct joint_slot {
  world* w = nullptr;
  joint* comp = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  body_slot* a = nullptr;
  body_slot* b = nullptr;
  bool have_frame_b = false;
  btTransform frame_b_object;  // B's side of the joint in B's object frame (or the world's)
  bool pending = false;
  bool reported = false;  // its fault was logged once
  std::size_t index = 0;
};

struct pair_state {
  ref<collider> a;
  ref<collider> b;
  std::uint64_t stamp = 0;
  bool trigger = false;
};

enum class event_kind : std::uint8_t { trigger_enter, trigger_exit, collision_enter, collision_exit };

struct contact_event {
  event_kind kind;
  ref<collider> a;
  ref<collider> b;
  vec3 point{0.0f};
  vec3 normal_on_a{0.0f};  // points from b towards a
  float depth = 0.0f;
  // The objects of the bodies the two colliders belong to, when those are other objects.
  ref<game_object> a_body;
  ref<game_object> b_body;
};

// Decides which pairs of Bullet objects the broadphase keeps: layers that collide, at least
// one side that moves, never two parts of one body.
class pair_filter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class world {
 public:
  world(engine& e, physics_system& sys);
  ~world();
  world(const world&) = delete;
  world& operator=(const world&) = delete;

  engine& eng;
  physics_system& system;

  // Bullet, in construction order.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dyn;
  pair_filter filter;

  // Settings.
  vec3 gravity{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, 32> layer_masks{};  // bit j of [i]: layer i touches layer j
  bool settings_loaded = false;
  float damping_dt = 0.0f;  // the step the damping factors were computed for

  // [registration] (world.cpp)
  void add_collider(collider& c);
  void remove_collider(collider& c);
  void collider_changed(collider& c);  // shape, centre or trigger flag
  void add_body(rigid_body& b);
  void remove_body(rigid_body& b);
  void body_changed(body_slot& b);         // kinematic switch, constraints, mass
  void apply_body_settings(body_slot& b);  // gravity, damping, factors (no re-adding)
  void add_joint(joint& j);
  void remove_joint(joint& j);
  void joint_changed(joint& j);

  // [placement]
  void flush();
  void flush_if_needed() {
    if (topology_dirty_) flush();
  }
  void place(collider_slot& s);
  void detach(collider_slot& s);
  void make_standalone(collider_slot& s, body_slot* b);
  void remove_standalone(collider_slot& s);
  void rebuild_body(body_slot& b);
  void take_out(body_slot& b);
  body_slot* find_body(const game_object& obj) const;
  void mark_pending(collider_slot& s);
  void mark_dirty(body_slot& b);
  void refresh_filter(btCollisionObject& o, int group, int mask);
  int body_group(const body_slot& b) const;
  int body_mask(const body_slot& b) const;

  // [step]
  void ensure_settings();
  // One component that went live before the world existed.
  void take_in(component& c);
  void sync_in();
  void sync_out();
  void step(float dt);
  void update_damping(float dt);
  void reset_body(body_slot& b, const char* why);

  // [shapes] (shapes.cpp)
  bool build_shape(collider_slot& s, const pose& p);

  // [joints] (joints.cpp)
  void try_make_joint(joint_slot& j);
  void break_joint(joint_slot& j);

  // [contacts] (contacts.cpp)
  void collect_contacts();
  void end_contacts_of(collider_slot& s, std::vector<contact_event>& out);
  void send_events(std::vector<contact_event>& events);
  void deliver();
  collider_slot* resolve(const btCollisionObject* o, int child) const;

  // [queries] (queries.cpp)
  bool raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance, std::uint32_t mask,
               query_triggers triggers);
  std::size_t raycast_all(const vec3& origin, const vec3& direction, std::vector<ray_hit>& hits, float max_distance,
                          std::uint32_t mask, query_triggers triggers);
  std::size_t overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out, std::uint32_t mask,
                             query_triggers triggers);
  void fill_hit(ray_hit& hit, const collider_slot& s, const btVector3& from, const btVector3& to, float fraction,
                const btVector3& normal, int triangle, float length) const;

  // Lists (slots are owned here; components hold raw pointers cleared on removal).
  std::vector<collider_slot*> colliders;   // every registered collider
  std::vector<collider_slot*> standalone;  // colliders that are their own Bullet object
  std::vector<body_slot*> bodies;
  std::vector<joint_slot*> joints;
  std::vector<collider_slot*> pending_colliders;
  std::vector<body_slot*> dirty_bodies;
  std::vector<joint_slot*> pending_joints;
  std::vector<body_slot*> write_order;  // bodies, parents before children
  bool write_order_dirty = false;

  // Contacts.
  std::unordered_map<std::uint64_t, pair_state> pairs;
  std::vector<contact_event> events;
  std::vector<contact_event> removal_events;  // scratch for removals outside delivery
  bool delivering = false;
  std::uint64_t step_count = 0;
  message_id msg_trigger_enter, msg_trigger_exit, msg_collision_enter, msg_collision_exit;

  // Query scratch, reused so that queries do not allocate once warm.
  struct raw_hit {
    float fraction;
    collider_slot* slot;
    btVector3 normal;
    int triangle;
  };
  std::vector<raw_hit> scratch_hits;
  std::unique_ptr<btSphereShape> probe_sphere;
  std::unique_ptr<btCollisionObject> probe;
  std::uint32_t query_stamp = 0;

  std::uint32_t next_serial = 1;
  bool topology_dirty_ = false;
};

// The engine that was last told it has no physics world (told once, until a world is made).
const engine*& no_world_reported_for();

// The layer's bit in a Bullet filter group (Bullet's groups are ints).
inline int layer_bit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

}  // namespace km::physics::detail

namespace km::physics {

// The Bullet world underneath a system, for benchmarks that compare with Bullet's own calls.
inline btDiscreteDynamicsWorld& native_world(physics_system& system) { return *system.internals().dyn; }

}  // namespace km::physics
