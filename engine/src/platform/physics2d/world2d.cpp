// The 2D world: Box2D bodies for rigid_body_2d components and for static colliders, fixtures for
// box colliders, the step, and the point and ray queries.
#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/registration_table.h"
#include "platform/core/service.h"
#include "platform/physics/settings_file.h"
#include "platform/physics2d/box2d.h"
#include "platform/physics2d/physics2d.h"

namespace km::physics2d::detail {

namespace {
// Mirrors 2D components into a Box2D world and copies simulated motion back to their transforms.
// Enabling a component gives it a heap slot that holds its Box2D pointers: a body is created at
// once, while a collider waits in a pending list until flush gives it a fixture. A step pulls
// changed transforms in through sync_in, which also places the waiting colliders, then runs Box2D
// and writes awake dynamic bodies out. Queries run the same sync_in first. Callers deal in world
// units, Box2D in world units divided by ppu, so lengths, velocities, forces and gravity are
// converted at that border.
constexpr float ppu = physics2d_system::pixels_per_unit;
inline b2Vec2 to_b2(const vec2& v) { return b2Vec2(v.x / ppu, v.y / ppu); }
inline vec2 to_km(const b2Vec2& v) { return vec2(v.x * ppu, v.y * ppu); }
template <typename... F>
inline bool all_finite(F... v) {
  return (std::isfinite(v) && ...);
}
inline bool finite(const vec2& v) { return all_finite(v.x, v.y); }
}  // namespace

// The placement an object has in the 2D world: X/Y of its world position, its turn about Z.
struct pose2d {
  vec2 position{0.0f};
  float angle = 0.0f;  // radians
  vec2 scale{1.0f};
  // Exact comparison works because pose_of gives the same numbers for an unchanged transform. A
  // NaN never equals itself, so a broken placement always counts as changed and reaches the finite
  // checks in sync_in.
  bool operator==(const pose2d& o) const { return position == o.position && angle == o.angle && scale == o.scale; }
};

// The angle comes from where the rotation takes the X axis, seen in the XY plane: a quarter turn
// about Z sends it to (0, 1), and atan2(1, 0) is pi/2. A tilt about X alone leaves it at 0.
// Results stay within -pi to pi, so full turns are not counted.
pose2d pose_of(const transform& t) {
  const vec3 p = t.position();
  const vec3 s = t.lossy_scale();
  const vec3 right = t.rotation() * vec3(1, 0, 0);
  return {vec2(p.x, p.y), std::atan2(right.y, right.x), vec2(s.x, s.y)};
}

struct body_slot;

class world2d;

// Owned by world2d::colliders; the component keeps a raw pointer that is cleared on removal. At
// most one of owner_body and own_body is set, and both are null while the collider waits to be
// placed.
struct collider_slot {
  world2d* w = nullptr;
  collider_2d* comp = nullptr;
  game_object* obj = nullptr;
  // Grows with each registration, so a collider that is disabled and enabled again counts as
  // newer. Point queries sort by it.
  std::uint32_t serial = 0;
  body_slot* owner_body = nullptr;  // the body it is a fixture of
  b2Fixture* fixture = nullptr;
  b2Body* own_body = nullptr;  // a static body of its own when no rigid_body_2d holds it
  // Compared by sync_in only for colliders with an own_body; fixtures of a rigid_body_2d move with
  // that body.
  pose2d last_pose;
  // True exactly while the slot is in world2d::pending, which keeps it from being queued twice.
  bool pending = false;
};

struct body_slot {
  world2d* w = nullptr;
  rigid_body_2d* comp = nullptr;
  game_object* obj = nullptr;
  b2Body* body = nullptr;
  std::vector<collider_slot*> colliders;
  // The transform's placement when it and the body last agreed. A difference from the current
  // transform means that something other than the step moved the object.
  pose2d written;
  bool dirty = false;
};

class world2d {
 public:
  world2d(engine& e, physics2d_system& s);
  ~world2d();

  static world2d* of(const engine& e);
  static world2d* current();

  void add_collider(collider_2d& c);
  void remove_collider(collider_2d& c);
  void collider_changed(collider_2d& c);
  void add_body(rigid_body_2d& b);
  void remove_body(rigid_body_2d& b);
  void body_changed(rigid_body_2d& b);

  void flush();
  void place(collider_slot& s);
  void detach(collider_slot& s);
  void make_fixture(collider_slot& s, b2Body& on, const pose2d& body_pose);
  void apply_body(body_slot& b);
  void step(float dt);
  void sync_in(float dt);
  void ensure_settings();
  void take_in(component& c);
  // The layer picks one bit of the mask: layer 3 passes when the mask contains 8. Box2D reports
  // sensor fixtures to queries as well, so triggers have to be turned away here.
  bool accepts(const collider_slot& s, std::uint32_t mask, bool triggers) const {
    return ((mask >> static_cast<unsigned>(s.obj->layer())) & 1u) != 0 && (triggers || !s.comp->is_trigger());
  }

  engine& eng;
  physics2d_system& system;
  b2World box{b2Vec2(0.0f, -9.81f)};
  // In world units; the constructor and set_gravity pass the converted value on to Box2D.
  vec2 gravity{0.0f, -981.0f};
  bool settings_loaded = false;
  std::vector<collider_slot*> colliders;
  std::vector<body_slot*> bodies;
  std::vector<collider_slot*> pending;
  std::uint32_t next_serial = 1;
};

namespace {

template <typename T>
void erase_value(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Valid for fixtures made by make_fixture, which stores the slot's address. Slots are allocated
// one by one, so growth of the lists does not move them.
inline collider_slot* slot_of(b2Fixture* f) { return reinterpret_cast<collider_slot*>(f->GetUserData().pointer); }

}  // namespace

world2d::world2d(engine& e, physics2d_system& s) : eng(e), system(s) { box.SetGravity(to_b2(gravity)); }

// Components of other types are passed over. One that already has a slot is left alone by the add
// methods, so taking it in twice has no effect.
void world2d::take_in(component& c) {
  if (auto* b = dynamic_cast<rigid_body_2d*>(&c))
    add_body(*b);
  else if (auto* col = dynamic_cast<collider_2d*>(&c))
    add_collider(*col);
}

// Components can outlive the world, so their slot pointers are cleared before the slots go; their
// later setters and destructors then find null and do nothing here.
world2d::~world2d() {
  for (collider_slot* s : colliders) {
    s->comp->slot_ = nullptr;
    delete s;
  }
  for (body_slot* b : bodies) {
    b->comp->slot_ = nullptr;
    delete b;
  }
  // b2World's destructor frees every body and fixture.
}

void world2d::ensure_settings() {
  if (settings_loaded) return;
  // Set before loading, so a missing or faulty file is tried once and not again for every
  // component. load_settings sets it too, which keeps an earlier explicit load from being replaced
  // by the default file.
  settings_loaded = true;
  if (const auto file = physics::settings_file(eng); !file.empty()) system.load_settings(file);
}

void world2d::add_collider(collider_2d& c) {
  if (c.slot_) return;
  ensure_settings();
  auto* s = new collider_slot;
  s->w = this;
  s->comp = &c;
  s->obj = &c.owner();
  s->serial = next_serial++;
  c.slot_ = s;
  colliders.push_back(s);
  // No fixture yet: the setters may still be called after this, and the transform may still move.
  // The next step or query places it once with the final values.
  s->pending = true;
  pending.push_back(s);
}

void world2d::remove_collider(collider_2d& c) {
  collider_slot* s = c.slot_;
  if (!s) return;
  c.slot_ = nullptr;
  // Must come before the delete: the fixture's user data and the body's collider list both point
  // at this slot. The pending list is cleared of it as well, or flush would place a freed slot.
  detach(*s);
  erase_value(pending, s);
  erase_value(colliders, s);
  delete s;
}

void world2d::collider_changed(collider_2d& c) {
  collider_slot* s = c.slot_;
  if (!s) return;
  // The old fixture goes at once and the new one comes with the next flush, so several changes in
  // a row cost one rebuild.
  detach(*s);
  if (!s->pending) {
    s->pending = true;
    pending.push_back(s);
  }
}

void world2d::add_body(rigid_body_2d& b) {
  if (b.slot_) return;
  ensure_settings();
  // Checked here as well as in set_mass, because mass_ is also a registered field and can be
  // filled without the setter. Written as a negated comparison so that NaN fails it.
  if (!(b.mass_ > 0.0f) || !std::isfinite(b.mass_)) {
    log::error("physics2d: rigid_body_2d on {} has mass {}; a mass is a positive finite number; it uses 1",
               b.owner().describe(), b.mass_);
    b.mass_ = 1.0f;
  }
  auto* s = new body_slot;
  s->w = this;
  s->comp = &b;
  s->obj = &b.owner();
  const pose2d p = pose_of(s->obj->tf());
  b2BodyDef def;
  def.position = to_b2(p.position);
  def.angle = p.angle;
  // Created with b2BodyDef's default type, static; apply_body below gives it the component's type,
  // damping and mass.
  s->body = box.CreateBody(&def);
  s->written = p;
  b.slot_ = s;
  bodies.push_back(s);
  apply_body(*s);
  // Colliders under this object may already be static or belong to a body further up. They are
  // queued again so that place can find the new, nearer body; slot_ is set by now, which place
  // requires.
  std::vector<component*> below;
  s->obj->collect_in_children(collider_2d::static_type(), false, below);
  for (component* c : below)
    if (collider_slot* cs = static_cast<collider_2d*>(c)->slot_) collider_changed(*cs->comp);
}

void world2d::remove_body(rigid_body_2d& b) {
  body_slot* s = b.slot_;
  if (!s) return;
  // Cleared first, so that place no longer picks this body as an owner.
  b.slot_ = nullptr;
  for (collider_slot* c : s->colliders) {
    // DestroyBody below frees the fixtures too. A pointer left here would make the next detach
    // destroy the fixture a second time, and owner_body would lead it to a deleted slot. The
    // queued colliders then join the next body up the chain or become static.
    c->fixture = nullptr;  // freed with the body
    c->owner_body = nullptr;
    if (!c->pending) {
      c->pending = true;
      pending.push_back(c);
    }
  }
  box.DestroyBody(s->body);
  erase_value(bodies, s);
  delete s;
}

void world2d::body_changed(rigid_body_2d& b) {
  if (b.slot_) apply_body(*b.slot_);
}

// Run after every change to the settings or the fixture set, since Box2D recomputes mass from the
// fixtures' density when a fixture comes or goes, and the component's mass has to be put back.
void world2d::apply_body(body_slot& s) {
  b2Body& body = *s.body;
  const rigid_body_2d& c = *s.comp;
  switch (c.body_type()) {
    case body_type::dynamic:
      body.SetType(b2_dynamicBody);
      break;
    case body_type::kinematic:
      body.SetType(b2_kinematicBody);
      break;
    case body_type::fixed:
      body.SetType(b2_staticBody);
      break;
  }
  body.SetGravityScale(c.gravity_scale());
  body.SetLinearDamping(c.linear_drag());
  body.SetAngularDamping(c.angular_drag_);
  body.SetFixedRotation(c.fixed_rotation());
  if (body.GetType() == b2_dynamicBody) {
    // Starts from what the fixtures give by density, then scales it to the component's mass.
    // SetType and SetFixedRotation can reset mass data themselves, so this has to follow them.
    body.ResetMassData();
    b2MassData md;
    body.GetMassData(&md);
    // Inertia scales with mass, which keeps its distribution: fixtures of 2 kg with inertia 0.5
    // and a component mass of 10 give ratio 5 and inertia 2.5. With no inertia from fixtures, a
    // tenth of the mass stands in, so the body can still turn.
    const float ratio = md.mass > 0.0f ? c.mass() / md.mass : 0.0f;
    md.mass = c.mass();
    md.I = md.I > 0.0f ? md.I * ratio : 0.1f * c.mass();
    body.SetMassData(&md);
  }
  // A sleeping body would not react to the new settings until something touched it.
  body.SetAwake(true);
}

// Leaves the slot with no fixture, body or owner, and may be called when there is nothing to undo.
// It does not queue the slot; callers that want it back do that.
void world2d::detach(collider_slot& s) {
  if (s.fixture) {
    s.fixture->GetBody()->DestroyFixture(s.fixture);
    s.fixture = nullptr;
  }
  if (s.own_body) {
    box.DestroyBody(s.own_body);
    s.own_body = nullptr;
  }
  if (body_slot* b = s.owner_body) {
    erase_value(b->colliders, &s);
    s.owner_body = nullptr;
    // Destroying the fixture changed the body's mass, so the component's value is applied again.
    apply_body(*b);
  }
}

// Expects a detached slot. A collider that is not a box gets no fixture. `body_pose` is the
// transform placement of the object that `on` stands for, equal to the collider's own when it is
// static.
void world2d::make_fixture(collider_slot& s, b2Body& on, const pose2d& body_pose) {
  const auto* boxc = dynamic_cast<const box_collider_2d*>(s.comp);
  if (!boxc) return;
  const pose2d p = pose_of(s.obj->tf());
  vec2 size = boxc->size();
  if (size.x < 0.0f || size.y < 0.0f) {
    log::error(
        "physics2d: box_collider_2d on {} has a negative size ({}, {}); its absolute value is used — fix the "
        "content",
        s.obj->describe(), size.x, size.y);
  }
  // A negative scale only mirrors a box, so the sign is dropped: size (20, 10) at scale (2, -1)
  // gives (40, 10). An axis scaled to 0 becomes 0.01 world units wide.
  size = glm::max(glm::abs(size * p.scale), vec2(0.01f));
  // The box's centre and turn relative to the body it is part of.
  const float ca = std::cos(p.angle), sa = std::sin(p.angle);
  // Keeps the sign of the scale, so a mirrored object carries its offset to the other side.
  const vec2 off = s.comp->offset() * p.scale;
  const vec2 centre_world = p.position + vec2(ca * off.x - sa * off.y, sa * off.x + ca * off.y);
  const vec2 d = centre_world - body_pose.position;
  // Turning by the negative body angle brings the centre into the body's frame. For a body at
  // (100, 0) turned 90 degrees and a box centred at (100, 50), d is (0, 50) and local becomes (50,
  // 0).
  const float cb = std::cos(-body_pose.angle), sb = std::sin(-body_pose.angle);
  const vec2 local(cb * d.x - sb * d.y, sb * d.x + cb * d.y);
  b2PolygonShape shape;
  // SetAsBox takes half extents, hence the 0.5.
  shape.SetAsBox(size.x * 0.5f / ppu, size.y * 0.5f / ppu, to_b2(local), p.angle - body_pose.angle);
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1.0f;
  def.friction = 0.4f;
  // A sensor reports overlaps but does not push anything.
  def.isSensor = s.comp->is_trigger();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
  s.fixture = on.CreateFixture(&def);
  s.last_pose = p;
}

void world2d::place(collider_slot& s) {
  detach(s);
  body_slot* owner = nullptr;
  // The nearest object up the chain wins, starting with the collider's own. A rigid_body_2d
  // without a slot, such as a disabled one, is passed over.
  for (const game_object* o = s.obj; o && !owner; o = o->parent())
    if (auto* rb = o->get_component<rigid_body_2d>(); rb && rb->slot_) owner = rb->slot_;
  if (owner) {
    make_fixture(s, *owner->body, pose_of(owner->obj->tf()));
    s.owner_body = owner;
    owner->colliders.push_back(&s);
    // CreateFixture has just recomputed the body's mass from density.
    apply_body(*owner);
    return;
  }
  const pose2d p = pose_of(s.obj->tf());
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = to_b2(p.position);
  def.angle = p.angle;
  s.own_body = box.CreateBody(&def);
  make_fixture(s, *s.own_body, p);
}

void world2d::flush() {
  if (pending.empty()) return;
  // Taken out of the member before placing, so the loop does not run over a list that could change
  // under it.
  auto list = std::move(pending);
  pending.clear();
  for (collider_slot* s : list) {
    s->pending = false;
    place(*s);
  }
}

// Transforms in: static colliders and non-dynamic bodies follow them; dynamic ones moved by
// game code are teleported. Queries run it too (with no time step), so that they see the
// world as the transforms have it; the 2D worlds are small.
void world2d::sync_in(float dt) {
  for (collider_slot* s : colliders) {
    if (!s->own_body) continue;
    const pose2d p = pose_of(s->obj->tf());
    if (p == s->last_pose) continue;
    if (!finite(p.position) || !std::isfinite(p.angle)) continue;
    // Size is baked into the polygon, so a new scale needs a new fixture; a move or turn only
    // needs SetTransform.
    if (p.scale != s->last_pose.scale) {
      place(*s);
      continue;
    }
    s->own_body->SetTransform(to_b2(p.position), p.angle);
    s->last_pose = p;
  }
  for (body_slot* b : bodies) {
    const pose2d p = pose_of(b->obj->tf());
    if (p == b->written) continue;
    if (!finite(p.position) || !std::isfinite(p.angle)) {
      log::error("physics2d: {} was given a non-finite placement; it was put back", b->obj->describe());
      const vec3 old = b->obj->tf().position();
      b->obj->tf().set_position(vec3(b->written.position, std::isfinite(old.z) ? old.z : 0.0f));
      continue;
    }
    // A body at 1.5 m whose target is 2 m gets 25 m/s for a step of 0.02 s, and arrives at the end
    // of it. Queries pass dt 0, which takes the other branch and avoids a division by zero.
    if (b->body->GetType() == b2_kinematicBody && dt > 0.0f) {
      // Kinematic bodies get there by moving, so that they push what they meet.
      const b2Vec2 target = to_b2(p.position);
      b->body->SetLinearVelocity(
          b2Vec2((target.x - b->body->GetPosition().x) / dt, (target.y - b->body->GetPosition().y) / dt));
    } else {
      b->body->SetTransform(to_b2(p.position), p.angle);
      b->body->SetAwake(true);
    }
    b->written = p;
  }
  // New colliders last: a body teleported above is where their placement is measured from.
  flush();
}

void world2d::step(float dt) {
  // Also turns away NaN, which fails every comparison.
  if (!(dt > 0.0f)) return;
  ensure_settings();
  sync_in(dt);
  // 8 velocity and 3 position iterations of Box2D's solver.
  box.Step(dt, 8, 3);
  for (body_slot* b : bodies) {
    if (b->body->GetType() == b2_kinematicBody) {
      // The velocity was meant to cover one step's distance; left in place, it would carry the
      // body past its target in the next one.
      b->body->SetLinearVelocity(b2Vec2(0, 0));
      continue;
    }
    if (b->body->GetType() != b2_dynamicBody || !b->body->IsAwake()) continue;
    const b2Vec2 pos = b->body->GetPosition();
    const float angle = b->body->GetAngle();
    if (!all_finite(pos.x, pos.y, angle)) {
      log::error("physics2d: {} got a non-finite placement in a physics step; it was put back and stopped",
                 b->obj->describe());
      // `written` still holds the placement from before this step, as it is updated only after a
      // good result.
      b->body->SetTransform(to_b2(b->written.position), b->written.angle);
      b->body->SetLinearVelocity(b2Vec2(0, 0));
      b->body->SetAngularVelocity(0);
      continue;
    }
    transform& t = b->obj->tf();
    const vec3 old = t.position();
    const vec2 xy = to_km(pos);
    // Z is not simulated, so the object keeps its depth.
    t.set_position(vec3(xy.x, xy.y, old.z));
    if (!b->comp->fixed_rotation()) {
      const vec3 e = t.euler_angles();
      t.set_euler_angles(vec3(e.x, e.y, angle * rad_to_deg));
    }
    // Read back from the transform, not taken from `pos`: rounding in the conversions would
    // otherwise make the next sync_in see a move and teleport the body.
    b->written = pose_of(t);
  }
}

}  // namespace km::physics2d::detail

namespace km::physics2d {

using detail::world2d;

// ---------------------------------------------------------------------------------------------
// components

collider_2d::~collider_2d() {
  if (slot_) slot_->w->remove_collider(*this);
}

void collider_2d::on_enable() {
  if (world2d* w = km::service<world2d>())
    w->add_collider(*this);
  else
    log::error("physics2d: {} on {} has no 2D world to join; construct km::physics2d::physics2d_system with the engine",
               component_type().name, owner().describe());
}

void collider_2d::on_disable() {
  if (slot_) slot_->w->remove_collider(*this);
}

void collider_2d::shape_changed() {
  if (slot_) slot_->w->collider_changed(*this);
}

void collider_2d::set_offset(const vec2& o) {
  if (!detail::finite(o)) return;
  offset_ = o;
  shape_changed();
}

void collider_2d::set_is_trigger(bool on) {
  is_trigger_ = on;
  shape_changed();
}

void box_collider_2d::set_size(const vec2& s) {
  if (!detail::finite(s)) {
    log::error("physics2d: box_collider_2d on {} was given a non-finite size; it stays as it was", owner().describe());
    return;
  }
  size_ = s;
  shape_changed();
}

rigid_body_2d::~rigid_body_2d() {
  if (slot_) slot_->w->remove_body(*this);
}

void rigid_body_2d::on_enable() {
  if (world2d* w = km::service<world2d>())
    w->add_body(*this);
  else
    log::error(
        "physics2d: rigid_body_2d on {} has no 2D world to join; construct km::physics2d::physics2d_system "
        "with the engine",
        owner().describe());
}

void rigid_body_2d::on_disable() {
  if (slot_) slot_->w->remove_body(*this);
}

void rigid_body_2d::set_body_type(physics2d::body_type t) {
  body_type_ = t;
  if (slot_) slot_->w->body_changed(*this);
}

void rigid_body_2d::set_mass(float kg) {
  if (!(kg > 0.0f) || !std::isfinite(kg)) {
    log::error("physics2d: rigid_body_2d on {}: mass {} is not a positive finite number; it stays {}",
               owner().describe(), kg, mass_);
    return;
  }
  mass_ = kg;
  if (slot_) slot_->w->body_changed(*this);
}

void rigid_body_2d::set_gravity_scale(float s) {
  if (!std::isfinite(s)) return;
  gravity_scale_ = s;
  if (slot_) slot_->w->body_changed(*this);
}

void rigid_body_2d::set_linear_drag(float d) {
  if (!(d >= 0.0f) || !std::isfinite(d)) return;
  linear_drag_ = d;
  if (slot_) slot_->w->body_changed(*this);
}

void rigid_body_2d::set_fixed_rotation(bool on) {
  fixed_rotation_ = on;
  if (slot_) slot_->w->body_changed(*this);
}

// Read from Box2D on each call; without a slot there is no motion to report, so the answer is
// zero.
vec2 rigid_body_2d::velocity() const { return slot_ ? detail::to_km(slot_->body->GetLinearVelocity()) : vec2(0.0f); }

void rigid_body_2d::set_velocity(const vec2& v) {
  if (!slot_ || !detail::finite(v)) return;
  slot_->body->SetLinearVelocity(detail::to_b2(v));
  slot_->body->SetAwake(true);
}

float rigid_body_2d::angular_velocity() const { return slot_ ? slot_->body->GetAngularVelocity() * rad_to_deg : 0.0f; }

void rigid_body_2d::set_angular_velocity(float degrees_per_second) {
  if (!slot_ || !std::isfinite(degrees_per_second)) return;
  slot_->body->SetAngularVelocity(degrees_per_second * deg_to_rad);
  slot_->body->SetAwake(true);
}

// ppu cancels out: f divided by the mass is an acceleration in world units/s², so 200 on a mass of
// 2 gives 100. A force acts during the next step and Box2D then clears it, so a steady push needs
// a call per step; an impulse changes the velocity at once. Acting at the centre of mass, neither
// adds spin.
void rigid_body_2d::add_force(const vec2& f, force_mode_2d mode) {
  if (!slot_ || !detail::finite(f)) return;
  if (mode == force_mode_2d::force)
    slot_->body->ApplyForceToCenter(detail::to_b2(f), true);
  else
    slot_->body->ApplyLinearImpulseToCenter(detail::to_b2(f), true);
}

// ---------------------------------------------------------------------------------------------
// system

physics2d_system::physics2d_system(engine& e)
    : world_layer(e, *this, "physics2d: this engine already has a 2D world; the second physics2d_system is ignored",
                  {{frame_hook::physics_step, [](world2d& w) { w.step(w.eng.time().fixed_delta_time); }}}) {
  take_in_live();
}
physics2d_system::~physics2d_system() = default;

vec2 physics2d_system::gravity() const { return world_->gravity; }

void physics2d_system::set_gravity(const vec2& g) {
  if (!detail::finite(g)) {
    log::error("physics2d: gravity ({}, {}) is not finite; it stays as it was", g.x, g.y);
    return;
  }
  world_->gravity = g;
  world_->box.SetGravity(detail::to_b2(g));
  // Box2D does not apply gravity to sleeping bodies, so without this they would hang where they
  // are.
  for (detail::body_slot* b : world_->bodies) b->body->SetAwake(true);
}

bool physics2d_system::load_settings(const std::filesystem::path& file) {
  world_->settings_loaded = true;
  std::ifstream in(file);
  // The false turns exceptions off: a missing file or broken JSON gives a discarded value, handled
  // below.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::error("{}: not a JSON object; the 2D physics settings stay as they were", file.string());
    return false;
  }
  // The key is optional; a file without it counts as loaded and leaves gravity alone.
  if (!doc.contains("gravity_2d")) return true;
  const auto& g = doc["gravity_2d"];
  if (!g.is_array() || g.size() != 2 || !g[0].is_number() || !g[1].is_number()) {
    log::error("{}: /gravity_2d: 2D gravity is [x, y] in world units/s²", file.string());
    return false;
  }
  set_gravity(vec2(g[0].get<float>(), g[1].get<float>()));
  return true;
}

hit_2d physics2d_system::raycast(const vec2& origin, const vec2& direction, float distance, std::uint32_t mask,
                                 bool hit_triggers) {
  hit_2d best;
  const float len = glm::length(direction);
  // A direction needs no unit length, but one too short to normalise gives no hit, as does a
  // distance that is zero, negative or NaN.
  if (!detail::finite(origin) || !std::isfinite(len) || len < 1e-9f || !(distance > 0.0f)) return best;
  world_->sync_in(0.0f);
  // Direction (3, 4) and distance 10 end at origin + (6, 8). The cap turns an infinite distance
  // into a finite end point.
  const vec2 end = origin + direction / len * std::min(distance, 1e7f);
  struct cb_t final : b2RayCastCallback {
    detail::world2d* w;
    std::uint32_t mask;
    bool triggers;
    detail::collider_slot* slot = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float fraction = 1.0f;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
      detail::collider_slot* s = detail::slot_of(f);
      // Returning -1 tells Box2D to ignore this fixture and go on with the ray at its present
      // length.
      if (!s || !w->accepts(*s, mask, triggers)) return -1.0f;
      slot = s;
      point = p;
      normal = n;
      fraction = fr;
      // Shortens the ray to this hit. Box2D reports fixtures in no order of distance, but later
      // ones can now only be nearer, so the last one kept is the closest.
      return fr;
    }
  } cb;
  cb.w = world_.get();
  cb.mask = mask;
  cb.triggers = hit_triggers;
  world_->box.RayCast(&cb, detail::to_b2(origin), detail::to_b2(end));
  if (!cb.slot) return best;
  best.point = detail::to_km(cb.point);
  // A unit direction, so it is not scaled by ppu.
  best.normal = vec2(cb.normal.x, cb.normal.y);
  best.fraction = cb.fraction;
  // The fraction is of the capped ray: 0.25 of a 500 unit ray is a distance of 125.
  best.distance = cb.fraction * glm::length(end - origin);
  best.collider = ref<component>(cb.slot->comp);
  best.object = ref<game_object>(cb.slot->obj);
  return best;
}

std::size_t physics2d_system::overlap_point_all(const vec2& point, std::vector<collider_2d*>& out, std::uint32_t mask,
                                                bool hit_triggers) {
  out.clear();
  if (!detail::finite(point)) return 0;
  world_->sync_in(0.0f);
  const b2Vec2 p = detail::to_b2(point);
  struct cb_t final : b2QueryCallback {
    detail::world2d* w;
    std::uint32_t mask;
    bool triggers;
    b2Vec2 p;
    std::vector<detail::collider_slot*> found;
    bool ReportFixture(b2Fixture* f) override {
      detail::collider_slot* s = detail::slot_of(f);
      // QueryAABB compares bounding boxes only, and those of turned boxes cover empty corners;
      // TestPoint checks the real shape. Returning true below keeps the search going.
      if (s && w->accepts(*s, mask, triggers) && f->TestPoint(p)) found.push_back(s);
      return true;
    }
  } cb;
  cb.w = world_.get();
  cb.mask = mask;
  cb.triggers = hit_triggers;
  cb.p = p;
  b2AABB box;
  box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
  world_->box.QueryAABB(&cb, box);
  // Box2D's tree order depends on its internal state. Sorting by serial makes the result
  // repeatable, with the most recently registered collider first.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const detail::collider_slot* a, const detail::collider_slot* b) { return a->serial > b->serial; });
  for (detail::collider_slot* s : cb.found) out.push_back(s->comp);
  return out.size();
}

// With several colliders under the point, the most recently registered one is returned.
collider_2d* physics2d_system::overlap_point(const vec2& point, std::uint32_t mask, bool hit_triggers) {
  std::vector<collider_2d*> all;
  overlap_point_all(point, all, mask, hit_triggers);
  return all.empty() ? nullptr : all.front();
}

void physics2d_system::step(float dt) { world_->step(dt); }

std::size_t physics2d_system::body_count() const { return world_->bodies.size(); }

hit_2d raycast(const vec2& origin, const vec2& direction, float distance, std::uint32_t mask, bool hit_triggers) {
  physics2d_system* s = km::service<physics2d_system>();
  return s ? s->raycast(origin, direction, distance, mask, hit_triggers) : hit_2d{};
}

collider_2d* overlap_point(const vec2& point, std::uint32_t mask, bool hit_triggers) {
  physics2d_system* s = km::service<physics2d_system>();
  return s ? s->overlap_point(point, mask, hit_triggers) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// registration

static constinit km::registration_table types_table;

void register_types() {
  km::registration_table::filling fill(types_table);
  // False when the table is already filled, which makes repeated calls harmless.
  if (!fill) return;  // registered already
  register_enum<physics2d::body_type>("body_type", {{"dynamic", physics2d::body_type::dynamic},
                                                    {"kinematic", physics2d::body_type::kinematic},
                                                    {"static", physics2d::body_type::fixed}});
  type_builder<collider_2d>().field<&collider_2d::offset_>("offset").field<&collider_2d::is_trigger_>("is_trigger");
  type_builder<box_collider_2d>().field<&box_collider_2d::size_>("size");
  type_builder<rigid_body_2d>()
      .field<&rigid_body_2d::body_type_>("body_type")
      .field<&rigid_body_2d::mass_>("mass")
      .field<&rigid_body_2d::gravity_scale_>("gravity_scale")
      .field<&rigid_body_2d::linear_drag_>("linear_drag")
      .field<&rigid_body_2d::angular_drag_>("angular_drag")
      .field<&rigid_body_2d::fixed_rotation_>("fixed_rotation");
}

void unregister_types() { types_table.unregister_types(); }

}  // namespace km::physics2d
