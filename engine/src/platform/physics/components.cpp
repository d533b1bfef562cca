// The component side of the physics layer: colliders, rigid bodies and joints tell their world
// when they come and go or change, and read their state back from Bullet.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/physics/world.h"

namespace km::physics::detail {
// Remembers which engine the missing-world error was last logged for. It hands out a reference to
// the static, so the caller both compares and overwrites the same pointer. The pointer is only
// compared here, never followed.
const engine*& no_world_reported_for() {
  static const engine* e = nullptr;
  return e;
}
}  // namespace km::physics::detail

namespace km::physics {

using namespace detail;

namespace {

// Logs once per engine rather than once per component: the first caller stores the engine's
// address, and later callers with the same engine return early. With no engine, the null matches
// the static's initial null, so nothing is logged then either.
void report_no_world(const component& c) {
  const engine* e = km::service<engine>();
  if (e == no_world_reported_for()) return;
  no_world_reported_for() = e;
  log::error(
      "physics: {} on {} has no physics world to join; construct km::physics::physics_system with the "
      "engine before scenes load",
      c.component_type().name, c.owner().describe());
}

bool finite(const vec3& v) { return all_finite(v); }

// Guard for the setters below: a false result means the error is already logged, and the caller
// must return before it stores or applies the value.
bool check_finite(const vec3& v, const component& c, const char* what) {
  if (finite(v)) return true;
  log::error("physics: {} of {} on {} was given ({}, {}, {}), which is not finite; nothing changed", what,
             c.component_type().name, c.owner().describe(), v.x, v.y, v.z);
  return false;
}

// Turns a wanted angular acceleration into the torque that yields it. Bullet multiplies a torque
// by the inverse world inertia, so multiplying by the inertia first cancels that out.
btVector3 world_inertia_times(const btRigidBody& rb, const btVector3& v) {
  // I_world * v = R * diag(I_local) * R^T * v
  const btMatrix3x3& r = rb.getWorldTransform().getBasis();
  // Bullet keeps the inverse diagonal, so each entry is inverted back: 0.5 becomes an inertia of
  // 2. An entry of 0 means the body cannot be turned about that axis; it maps to 0 instead of
  // dividing by zero.
  const btVector3 inv = rb.getInvInertiaDiagLocal();
  const btVector3 local_i(inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
                          inv.z() > 0 ? 1.0f / inv.z() : 0.0f);
  // Read from right to left: the transpose takes v into the body's frame, the diagonal scales it
  // per axis, and r brings it back to world space.
  return r * (local_i * (r.transpose() * v));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// collider

collider::~collider() {
  // The slot points back at this component, so the world must drop it before the memory goes. A
  // null slot_ means there is no registration to undo.
  if (slot_) slot_->w->remove_collider(*this);
}

// The world is looked up at the moment of enabling. A collider enabled without one gets no slot,
// and the methods below then fall back to their null-slot answers.
void collider::on_enable() {
  if (world* w = km::service<world>())
    w->add_collider(*this);
  else
    report_no_world(*this);
}

void collider::on_disable() {
  if (slot_) slot_->w->remove_collider(*this);
}

// Setting the same value returns early, so the world is told only of a real change.
void collider::set_is_trigger(bool on) {
  if (on == is_trigger_) return;
  is_trigger_ = on;
  geometry_changed();
}

void collider::set_center(const vec3& c) {
  if (!check_finite(c, *this, "the centre")) return;
  center_ = c;
  geometry_changed();
}

// Shared tail of the shape setters. They store the field first, because describe_shape reads the
// fields; without a slot the stored value simply waits there.
void collider::geometry_changed() {
  if (slot_) slot_->w->collider_changed(*this);
}

rigid_body* collider::attached_rigid_body() const {
  if (!slot_) return nullptr;
  // Pending changes are applied before the slot's body links are read, as they may still describe
  // the previous arrangement. parent_body takes precedence over follows, and null is returned when
  // neither is set.
  slot_->w->flush_if_needed();
  const body_slot* b = slot_->parent_body ? slot_->parent_body : slot_->follows;
  return b ? b->comp : nullptr;
}

namespace {

// The Bullet object and shape placement of a collider that is in the world.
bool placement_of(const collider_slot& s, const btCollisionObject*& obj, btTransform& t) {
  // A collider with its own Bullet object has its shape placed exactly at that object's transform.
  if (s.object) {
    obj = s.object.get();
    t = s.object->getWorldTransform();
    return true;
  }
  // Otherwise the shape belongs to a body, which counts only while that body is in the world.
  if (const body_slot* b = s.parent_body; b && b->in_world) {
    obj = b->rb.get();
    t = b->rb->getWorldTransform();
    // Inside a compound the child's transform is relative to the body: an unrotated body at (0, 5,
    // 0) with a child at (1, 0, 0) puts the shape at (1, 5, 0). Without a compound the shape sits
    // at the body's own transform.
    if (b->compound && s.child_index >= 0) t = t * b->compound->getChildTransform(s.child_index);
    return true;
  }
  return false;
}

// Keeps the nearest hit of a ray against one shape. Storing and returning the hit fraction
// shortens the ray for the rest of the test, so a later result can only replace it with something
// closer.
struct single_ray final : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  int triangle = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // Bullet may report the normal in the object's local space, in which case it is rotated into
    // world space here.
    normal =
        normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Shapes not made of triangles pass no shape info, hence the null test and the -1.
    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

}  // namespace

// Returns a box of zero size at the transform's position whenever there is no usable shape in the
// world, so callers get a valid box in those cases too.
bounds collider::world_bounds() const {
  const vec3 here = tf().position();
  if (!slot_) return {here, here};
  // Must come before valid_shape and the placement are read, since a pending change can alter
  // both.
  slot_->w->flush_if_needed();
  if (!slot_->valid_shape) return {here, here};
  const btCollisionObject* obj = nullptr;
  btTransform t;
  if (!placement_of(*slot_, obj, t)) return {here, here};
  btVector3 mn, mx;
  slot_->shape->getAabb(t, mn, mx);
  return {to_km(mn), to_km(mx)};
}

// Tests this collider alone, not the whole scene. On a false return, hit is left untouched.
bool collider::raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance) const {
  if (!slot_) return false;
  const float len = glm::length(direction);
  // Written as a negated comparison so that a NaN max_distance is refused as well. The length test
  // keeps a near-zero direction out of the division below.
  if (!finite(origin) || !std::isfinite(len) || len < 1e-12f || !(max_distance > 0.0f)) return false;
  slot_->w->flush_if_needed();
  if (!slot_->valid_shape) return false;
  const btCollisionObject* obj = nullptr;
  btTransform t;
  if (!placement_of(*slot_, obj, t)) return false;
  // The cap also turns an infinite max_distance into a finite ray, which the end point needs.
  const float length = std::min(max_distance, max_ray_distance);
  // The direction need not be unit length: (0, 0, 2) with a length of 10 is scaled by 10 / 2 = 5,
  // so the ray ends 10 units away.
  const btVector3 from = to_bt(origin), to = to_bt(origin + direction * (length / len));
  single_ray cb;
  // Triangles met from behind are ignored, so a ray starting inside a triangle mesh does not hit
  // its faces from within.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(obj),
                                  slot_->shape.get(), t, cb);
  if (!cb.hasHit()) return false;
  // A triangle index is passed on only for triangle meshes; other kinds, a convex mesh among them,
  // report -1.
  const int tri = slot_->desc.kind == shape_kind::triangles ? cb.triangle : -1;
  slot_->w->fill_hit(hit, *slot_, from, to, cb.m_closestHitFraction, cb.normal, tri, length);
  return true;
}

void box_collider::set_size(const vec3& s) {
  if (!check_finite(s, *this, "the size")) return;
  size_ = s;
  geometry_changed();
}

void box_collider::describe_shape(shape_desc& desc) const {
  desc.kind = shape_kind::box;
  // The size is edge to edge while the description wants half of it: (2, 1, 4) gives (1, 0.5, 2).
  desc.half_extents = size_ * 0.5f;
}

void sphere_collider::set_radius(float r) {
  radius_ = r;
  geometry_changed();
}

void sphere_collider::describe_shape(shape_desc& desc) const {
  desc.kind = shape_kind::sphere;
  desc.radius = radius_;
}

void capsule_collider::set_radius(float r) {
  radius_ = r;
  geometry_changed();
}

void capsule_collider::set_height(float h) {
  height_ = h;
  geometry_changed();
}

void capsule_collider::set_direction(capsule_axis a) {
  direction_ = a;
  geometry_changed();
}

void capsule_collider::describe_shape(shape_desc& desc) const {
  desc.kind = shape_kind::capsule;
  desc.radius = radius_;
  desc.height = height_;
  desc.axis = direction_;
}

void mesh_collider::set_convex(bool on) {
  if (on == convex_) return;
  convex_ = on;
  geometry_changed();
}

// A mesh set here takes precedence over the authored points in mesh(); passing null goes back to
// the authored one.
void mesh_collider::set_mesh(std::shared_ptr<const collision_mesh> mesh) {
  runtime_mesh_ = std::move(mesh);
  geometry_changed();
}

// The authored arrays are converted on the first request and the result is kept, so later calls
// share one mesh. With neither a runtime mesh nor authored points the result is null, which
// describe_shape passes on.
std::shared_ptr<const collision_mesh> mesh_collider::mesh() const {
  if (runtime_mesh_) return runtime_mesh_;
  if (!authored_mesh_ && !points_.empty()) {
    auto m = std::make_shared<collision_mesh>();
    m->points = points_;
    m->uvs = uvs_;
    m->triangles.reserve(triangles_.size());
    // A negative index stays out of range, so the shape check reports it.
    for (int i : triangles_) m->triangles.push_back(i < 0 ? 0xffffffffu : static_cast<std::uint32_t>(i));
    authored_mesh_ = std::move(m);
  }
  return authored_mesh_;
}

void mesh_collider::describe_shape(shape_desc& desc) const {
  desc.kind = convex_ ? shape_kind::convex : shape_kind::triangles;
  desc.mesh = mesh();
}

void character_body::set_radius(float r) {
  radius_ = r;
  geometry_changed();
}

void character_body::set_height(float h) {
  height_ = h;
  geometry_changed();
}

// The axis is fixed to y, unlike the capsule collider's: move() sweeps the capsule without
// rotation and so relies on it standing upright.
void character_body::describe_shape(shape_desc& desc) const {
  desc.kind = shape_kind::capsule;
  desc.radius = radius_;
  desc.height = height_;
  desc.axis = capsule_axis::y;
}

// ---------------------------------------------------------------------------------------------
// rigid_body

rigid_body::~rigid_body() {
  if (slot_) slot_->w->remove_body(*this);
}

void rigid_body::on_enable() {
  if (world* w = km::service<world>())
    w->add_body(*this);
  else
    report_no_world(*this);
}

void rigid_body::on_disable() {
  if (slot_) slot_->w->remove_body(*this);
}

void rigid_body::set_mass(float kg) {
  // The negated comparison rejects NaN along with zero and negative values; isfinite then rejects
  // infinity.
  if (!(kg > 0.0f) || !std::isfinite(kg)) {
    log::error(
        "physics: rigid_body on {}: mass {} is not a positive finite number of kilograms; it stays {} (use "
        "is_kinematic for a body that must not move)",
        owner().describe(), kg, mass_);
    return;
  }
  mass_ = kg;
  if (slot_) {
    slot_->w->apply_body_settings(*slot_);
    // A sleeping body is not simulated, so it is woken for the new mass to take effect.
    slot_->rb->activate(true);
  }
}

void rigid_body::set_drag(float d) {
  // Zero is allowed here, unlike for the mass; NaN fails the comparison and is refused.
  if (!(d >= 0.0f) || !std::isfinite(d)) {
    log::error("physics: rigid_body on {}: drag {} must be 0 or more; it stays {}", owner().describe(), d, drag_);
    return;
  }
  drag_ = d;
  if (slot_) slot_->w->apply_body_settings(*slot_);
}

void rigid_body::set_angular_drag(float d) {
  if (!(d >= 0.0f) || !std::isfinite(d)) {
    log::error("physics: rigid_body on {}: angular drag {} must be 0 or more; it stays {}", owner().describe(), d,
               angular_drag_);
    return;
  }
  angular_drag_ = d;
  if (slot_) slot_->w->apply_body_settings(*slot_);
}

void rigid_body::set_use_gravity(bool on) {
  use_gravity_ = on;
  if (slot_) {
    slot_->w->apply_body_settings(*slot_);
    slot_->rb->activate(true);
  }
}

void rigid_body::set_is_kinematic(bool on) {
  if (on == is_kinematic_) return;
  is_kinematic_ = on;
  if (!slot_) return;
  if (!on) {
    // A released body starts from rest; the caller may push it right after.
    slot_->rb->setLinearVelocity(btVector3(0, 0, 0));
    slot_->rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  slot_->w->body_changed(*slot_);
}

// Folds the stored list into one mask. Since the values are combined with OR, a constraint listed
// twice does no harm.
std::uint32_t rigid_body::constraints() const {
  std::uint32_t bits = 0;
  for (constraint c : constraints_) bits |= static_cast<std::uint32_t>(c);
  return bits;
}

void rigid_body::set_constraints(std::uint32_t bits) {
  constraints_.clear();
  // Walks the six bits 2, 4, 8, 16, 32 and 64 and drops the others: 10 stores 2 and 8, while 1
  // stores nothing.
  for (std::uint32_t bit = 2; bit <= 64; bit <<= 1)
    if (bits & bit) constraints_.push_back(static_cast<constraint>(bit));
  if (slot_) slot_->w->apply_body_settings(*slot_);
}

void rigid_body::set_continuous(bool on) {
  continuous_ = on;
  if (slot_) slot_->w->apply_body_settings(*slot_);
}

vec3 rigid_body::velocity() const { return slot_ ? to_km(slot_->rb->getLinearVelocity()) : vec3(0.0f); }

// Without a slot the velocity is dropped, not kept for later. The finite check runs first, so a
// bad value is reported even then.
void rigid_body::set_velocity(const vec3& v) {
  if (!check_finite(v, *this, "the velocity") || !slot_) return;
  slot_->rb->setLinearVelocity(to_bt(v));
  slot_->rb->activate(true);
}

// Bullet works in radians per second and this interface in degrees, so the getter and the setter
// convert in opposite directions.
vec3 rigid_body::angular_velocity() const {
  return slot_ ? to_km(slot_->rb->getAngularVelocity()) * rad_to_deg : vec3(0.0f);
}

void rigid_body::set_angular_velocity(const vec3& degrees_per_second) {
  if (!check_finite(degrees_per_second, *this, "the angular velocity") || !slot_) return;
  slot_->rb->setAngularVelocity(to_bt(degrees_per_second * deg_to_rad));
  slot_->rb->activate(true);
}

// Forces gather in Bullet until the next step, while impulses change the velocity at once.
// Kinematic bodies ignore both.
void rigid_body::add_force(const vec3& f, force_mode mode) {
  if (!check_finite(f, *this, "a force") || !slot_ || is_kinematic_) return;
  btRigidBody& rb = *slot_->rb;
  const btVector3 v = to_bt(f);
  switch (mode) {
    case force_mode::force:
      rb.applyCentralForce(v);
      break;
    case force_mode::acceleration:
      // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a mass of
      // 4 becomes a force of 12, and 12 / 4 gives 3 again. velocity_change does the same with an
      // impulse.
      rb.applyCentralForce(v * mass_);
      break;
    case force_mode::impulse:
      rb.applyCentralImpulse(v);
      break;
    case force_mode::velocity_change:
      rb.applyCentralImpulse(v * mass_);
      break;
  }
  rb.activate(true);
}

void rigid_body::add_relative_force(const vec3& f, force_mode mode) { add_force(rotation() * f, mode); }

void rigid_body::add_force_at_position(const vec3& f, const vec3& world_point, force_mode mode) {
  if (!check_finite(f, *this, "a force") || !check_finite(world_point, *this, "a force's point") || !slot_ ||
      is_kinematic_)
    return;
  btRigidBody& rb = *slot_->rb;
  // Bullet expects the point as an offset from the centre of mass, in world axes; that offset is
  // what makes an off-centre push also turn the body.
  const btVector3 rel = to_bt(world_point) - rb.getCenterOfMassPosition();
  const btVector3 v = to_bt(f);
  switch (mode) {
    case force_mode::force:
      rb.applyForce(v, rel);
      break;
    case force_mode::acceleration:
      // The mass factor makes only the linear part independent of the mass; the turning part still
      // depends on the body's inertia.
      rb.applyForce(v * mass_, rel);
      break;
    case force_mode::impulse:
      rb.applyImpulse(v, rel);
      break;
    case force_mode::velocity_change:
      rb.applyImpulse(v * mass_, rel);
      break;
  }
  rb.activate(true);
}

void rigid_body::add_torque(const vec3& t, force_mode mode) {
  if (!check_finite(t, *this, "a torque") || !slot_ || is_kinematic_) return;
  btRigidBody& rb = *slot_->rb;
  const btVector3 v = to_bt(t);
  // Acceleration and velocity change are angles (degrees); torque and its impulse are physical.
  const btVector3 angular = v * deg_to_rad;
  switch (mode) {
    case force_mode::force:
      rb.applyTorque(v);
      break;
    case force_mode::acceleration:
      // The inertia plays the part here that the mass plays in add_force: it cancels out, leaving
      // the requested angular acceleration.
      rb.applyTorque(world_inertia_times(rb, angular));
      break;
    case force_mode::impulse:
      rb.applyTorqueImpulse(v);
      break;
    case force_mode::velocity_change:
      rb.applyTorqueImpulse(world_inertia_times(rb, angular));
      break;
  }
  rb.activate(true);
}

void rigid_body::add_relative_torque(const vec3& t, force_mode mode) { add_torque(rotation() * t, mode); }

// Pushes the body away from the blast through its centre of mass, so it adds no spin. Strength
// comes from the distance to the bounds, direction from the centre of mass.
void rigid_body::add_explosion_force(float force, const vec3& position, float radius, float upwards_modifier,
                                     force_mode mode) {
  if (!all_finite(force, radius, upwards_modifier) || !check_finite(position, *this, "an explosion's centre")) {
    log::error(
        "physics: an explosion on {} was given a non-finite force, radius or upwards modifier; nothing "
        "happened",
        owner().describe());
    return;
  }
  if (!slot_ || is_kinematic_) return;
  slot_->w->flush_if_needed();
  btRigidBody& rb = *slot_->rb;
  const vec3 com = to_km(rb.getCenterOfMassPosition());
  // Distance to the body's bounds, so that a large body near the blast feels it fully.
  vec3 nearest = com;
  // Without colliders in the world there are no bounds to use, and the distance is measured to the
  // centre of mass.
  if (slot_->in_world && !slot_->children.empty()) {
    btVector3 mn, mx;
    rb.getAabb(mn, mx);
    // Clamping the blast's centre to the box gives the box's nearest point. A centre inside the
    // box is its own nearest point, so the distance is 0 and the force is full.
    nearest = glm::clamp(position, to_km(mn), to_km(mx));
  }
  const float distance = glm::length(nearest - position);
  if (radius > 0.0f && distance > radius) return;
  // Linear falloff: a radius of 10 and a distance of 4 leave 0.6 of the force. A radius of zero or
  // less means no limit and no falloff.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The modifier lowers the blast's centre for the direction only. With the body 3 to the side at
  // the same height and a modifier of 4, the direction is (3, 4, 0), normalized to (0.6, 0.8, 0).
  vec3 dir = com - (position - vec3(0.0f, upwards_modifier, 0.0f));
  const float len = glm::length(dir);
  // A body centred on the blast has no direction away from it, so it is pushed straight up.
  dir = len > 1e-6f ? dir / len : vec3(0.0f, 1.0f, 0.0f);
  add_force(dir * (force * falloff), mode);
}

vec3 rigid_body::position() const {
  if (!slot_) return tf().position();
  const btTransform& t = slot_->rb->getWorldTransform();
  // Bullet's origin is the centre of mass, so the offset com is rotated into world space and
  // subtracted. An unrotated body centred at (0, 3, 0) with com (0, 1, 0) is at (0, 2, 0).
  return to_km(t.getOrigin() - t.getBasis() * to_bt(slot_->com));
}

quat rigid_body::rotation() const {
  return slot_ ? to_km(slot_->rb->getWorldTransform().getRotation()) : tf().rotation();
}

vec3 rigid_body::world_center_of_mass() const {
  return slot_ ? to_km(slot_->rb->getCenterOfMassPosition()) : tf().position();
}

// Goes through the transform, whereas position() reads the Bullet body once there is a slot.
void rigid_body::move_position(const vec3& p) {
  if (!check_finite(p, *this, "a position")) return;
  tf().set_position(p);
}

void rigid_body::move_rotation(const quat& q) {
  if (!all_finite(q.x, q.y, q.z, q.w)) {
    log::error("physics: rigid_body on {} was given a non-finite rotation; nothing changed", owner().describe());
    return;
  }
  tf().set_rotation(q);
}

bool rigid_body::is_sleeping() const { return slot_ && slot_->in_world && !is_kinematic_ && !slot_->rb->isActive(); }

void rigid_body::sleep() {
  if (!slot_ || is_kinematic_) return;
  // Velocities are cleared before the state changes, so a later wake_up finds the body at rest
  // instead of resuming its old motion.
  slot_->rb->setLinearVelocity(btVector3(0, 0, 0));
  slot_->rb->setAngularVelocity(btVector3(0, 0, 0));
  slot_->rb->setActivationState(ISLAND_SLEEPING);
}

void rigid_body::wake_up() {
  // The argument forces activation; without it Bullet skips static and kinematic objects.
  if (slot_) slot_->rb->activate(true);
}

// ---------------------------------------------------------------------------------------------
// joints

joint::~joint() {
  if (slot_) slot_->w->remove_joint(*this);
}

void joint::on_enable() {
  if (world* w = km::service<world>())
    w->add_joint(*this);
  else
    report_no_world(*this);
}

void joint::on_disable() {
  if (slot_) slot_->w->remove_joint(*this);
}

void joint::settings_changed() {
  if (slot_) slot_->w->joint_changed(*this);
}

void joint::set_connected_body(rigid_body* b) {
  connected_body_ = ref<rigid_body>(b);
  settings_changed();
}

void joint::set_anchor(const vec3& a) {
  if (!check_finite(a, *this, "the anchor")) return;
  anchor_ = a;
  settings_changed();
}

void joint::set_axis(const vec3& a) {
  if (!check_finite(a, *this, "the axis")) return;
  // A zero vector gives no direction to turn about. Other lengths are stored as given, not
  // normalized.
  if (glm::length(a) < 1e-6f) {
    log::error("physics: {} on {} was given a zero axis; the axis stays as it was", component_type().name,
               owner().describe());
    return;
  }
  axis_ = a;
  settings_changed();
}

void joint::set_enable_collision(bool on) {
  enable_collision_ = on;
  settings_changed();
}

bool joint::in_world() const {
  // A joint may have a slot before its constraint is built, so pending work is flushed first and
  // slot_ is read again afterwards.
  if (slot_) slot_->w->flush_if_needed();
  return slot_ && slot_->constraint;
}

void hinge_joint::set_limits(bool use, float min_degrees, float max_degrees) {
  // Equal limits pass. The pair is checked even when use is false, so the stored limits stay
  // ordered.
  if (!all_finite(min_degrees, max_degrees) || min_degrees > max_degrees) {
    log::error(
        "physics: hinge_joint on {}: limits {} to {} are not an increasing pair of angles; they stay as they "
        "were",
        owner().describe(), min_degrees, max_degrees);
    return;
  }
  use_limits_ = use;
  min_limit_ = min_degrees;
  max_limit_ = max_degrees;
  settings_changed();
}

float hinge_joint::angle() const {
  // Guards the cast below: past this point both the slot and its constraint exist.
  if (!in_world()) return 0.0f;
  return static_cast<btHingeConstraint*>(slot()->constraint.get())->getHingeAngle() * rad_to_deg;
}

void cone_twist_joint::set_swing_axis(const vec3& a) {
  if (!all_finite(a.x, a.y, a.z) || glm::length(a) < 1e-6f) {
    log::error("physics: cone_twist_joint on {} was given a zero or non-finite swing axis; it stays as it was",
               owner().describe());
    return;
  }
  swing_axis_ = a;
  settings_changed();
}

void cone_twist_joint::set_limits(float twist_degrees, float swing1_degrees, float swing2_degrees) {
  twist_limit_ = twist_degrees;
  swing1_limit_ = swing1_degrees;
  swing2_limit_ = swing2_degrees;
  settings_changed();
}

// ---------------------------------------------------------------------------------------------
// trigger_logger

void trigger_logger::on_trigger_enter(collider* other) {
  ++entered_;
  // The other collider may be null, in which case a placeholder is logged; the visit is counted
  // either way.
  log::info("trigger {}: {} entered", label_, other ? other->owner().path() : std::string("(gone)"));
}

void trigger_logger::on_trigger_exit(collider* other) {
  ++left_;
  log::info("trigger {}: {} left", label_, other ? other->owner().path() : std::string("(gone)"));
}

}  // namespace km::physics
