// The physics world: lifetime and settings, registration of components, placement of colliders
// in bodies or on their own, and the step (transforms in, simulation, placements out).
//
// Index: [registry] [lifetime] [settings] [registration] [placement] [step] [system].
#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/content/content_system.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/physics/settings_file.h"
#include "platform/physics/world.h"

namespace km::physics::detail {

// ---------------------------------------------------------------------------------------------
// [registry]

namespace {

// Removes without shifting the rest: the last entry fills the gap, so the order changes. An item
// that is not listed is ignored, which lets remove_body() call this whether or not the body is
// queued.
template <typename T>
void swap_pop(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

// Compound children are filtered by the colliders' own layers (a body's parts may sit on
// objects of different layers); shapes carry their collider slot as user pointer.
bool child_pair_allowed(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* sa = static_cast<const collider_slot*>(a->getUserPointer());
  const auto* sb = static_cast<const collider_slot*>(b->getUserPointer());
  // A shape that carries no slot has no layer of its own to test, so the pair is let through.
  if (!sa || !sb) return true;
  const int la = sa->layer(), lb = sb->layer();
  // One row is enough because set_layers_collide() keeps the matrix symmetric: bit lb of row la
  // equals bit la of row lb.
  return ((sa->w->layer_masks[static_cast<std::size_t>(la)] >> lb) & 1u) != 0;
}

// The outer abs on w is needed because q and -q are the same rotation. The limits are about a
// thousandth of a millimetre of offset and a turn of about 0.05 degrees.
bool near_identity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-7f;
}

// Weights for the centre of mass in rebuild_body(), not exact volumes. Boxes and spheres are
// exact, the others use their bounding box: a capsule of radius 0.5 and height 2 counts as 2
// instead of about 1.31. The description holds raw content values, so signs are dropped again
// here. The tiny floor keeps the sum above 0, so it can be divided by.
float shape_volume(const collider_slot& s) {
  const vec3 sc = glm::abs(s.built_scale);
  switch (s.desc.kind) {
    case shape_kind::box: {
      const vec3 he = glm::abs(s.desc.half_extents) * sc;
      return 8.0f * he.x * he.y * he.z + 1e-9f;
    }
    case shape_kind::sphere: {
      const float r = std::abs(s.desc.radius) * std::max({sc.x, sc.y, sc.z});
      return 4.18879f * r * r * r + 1e-9f;
    }
    default: {
      btVector3 mn, mx;
      s.shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 d = mx - mn;
      return std::max(d.x() * d.y() * d.z(), 1e-9f);
    }
  }
}

}  // namespace

// Read from the object each time, so comparing it with last_layer shows a change since the last
// sync.
int collider_slot::layer() const { return obj->layer(); }

btTransform collider_slot::shape_transform(const pose& p) const {
  // The centre is an offset in the object's space, so it is scaled, then turned, then moved:
  // centre (0, 1, 0) at scale 2 on an unrotated object at (3, 0, 0) lands at (3, 2, 0). For a
  // character the offset still turns with the object; just the shape's own rotation is dropped.
  const vec3 origin = p.position + p.rotation * (comp->center() * p.scale);
  // A character stays upright whatever its object's rotation.
  return is_character ? btTransform(btQuaternion::getIdentity(), to_bt(origin)) : to_bt(origin, p.rotation);
}

// Starts from the local placement and applies each ancestor in turn: scale, rotate, move. A child
// at (1, 0, 0) under a parent at (5, 0, 0) with scale 2 and a 90 degree turn about Y ends at (5,
// 0, -2). Scales are multiplied per axis, so the shear of a rotated child under an uneven scale is
// not represented.
pose world_pose(const transform& t) {
  pose p{t.local_position(), t.local_rotation(), t.local_scale()};
  for (const transform* a = t.parent(); a; a = a->parent()) {
    const quat r = a->local_rotation();
    p.position = a->local_position() + r * (a->local_scale() * p.position);
    p.rotation = r * p.rotation;
    p.scale *= a->local_scale();
  }
  // Multiplying quaternions lets their length drift. An object without a parent skips this and
  // returns its local rotation unchanged.
  if (t.parent()) p.rotation = glm::normalize(p.rotation);
  return p;
}

bool is_finite(const pose& p) {
  return all_finite(p.position) && all_finite(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w) &&
         all_finite(p.scale);
}

// ---------------------------------------------------------------------------------------------
// [lifetime]

world::world(engine& e, physics_system& sys) : eng(e), system(sys) {
  // The Bullet world keeps raw pointers to these four parts, so they are made first, and the
  // destructor frees the world before them.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dyn = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dyn->setGravity(to_bt(gravity));
  // Static colliders are refreshed one by one when they move; the rest of them cost nothing.
  dyn->setForceUpdateAllAabbs(false);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // These two callbacks are globals in Bullet, shared by every world in the process. That works
  // because child_pair_allowed() finds the masks through the slot's own world and keeps no state.
  gCompoundChildShapePairCallback = &child_pair_allowed;
  gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
  // With all bits set, every layer collides with every other until the settings or
  // set_layers_collide() clear a pair.
  layer_masks.fill(~0u);
  probe_sphere = std::make_unique<btSphereShape>(1.0f);
  probe = std::make_unique<btCollisionObject>();
  probe->setCollisionShape(probe_sphere.get());
  msg_trigger_enter = message_id(trigger_enter_message);
  msg_trigger_exit = message_id(trigger_exit_message);
  msg_collision_enter = message_id(collision_enter_message);
  msg_collision_exit = message_id(collision_exit_message);
  pairs.reserve(1024);
  scratch_hits.reserve(64);
}

// Sends a component to the matching add function; other kinds are ignored. The order of arrival
// does not matter, because those functions queue the work and flush() sorts out who belongs to
// whom.
void world::take_in(component& c) {
  if (auto* b = dynamic_cast<rigid_body*>(&c))
    add_body(*b);
  else if (auto* col = dynamic_cast<collider*>(&c))
    add_collider(*col);
  else if (auto* j = dynamic_cast<joint*>(&c))
    add_joint(*j);
}

// Works from the users to the used: constraints refer to rigid bodies, and rigid bodies point at
// shapes owned by collider slots. So joints go first, then bodies leave the Bullet world, then
// colliders go, and the body slots are deleted last. Clearing slot_ matters because components can
// outlive the world; their later remove calls then return at once.
world::~world() {
  for (joint_slot* j : joints) {
    if (j->constraint) dyn->removeConstraint(j->constraint.get());
    j->comp->slot_ = nullptr;
    delete j;
  }
  for (body_slot* b : bodies) {
    if (b->in_world) dyn->removeRigidBody(b->rb.get());
    b->comp->slot_ = nullptr;
  }
  for (collider_slot* s : colliders) {
    if (s->object) dyn->removeCollisionObject(s->object.get());
    s->comp->slot_ = nullptr;
    delete s;
  }
  for (body_slot* b : bodies) delete b;
  dyn.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

// ---------------------------------------------------------------------------------------------
// [settings]

namespace {

// Takes an index from 0 to 31 or a layer name. On failure `why` holds the reason for the caller's
// message, and `out` may already hold the rejected number, so it must not be used.
bool read_layer(const nlohmann::json& v, int& out, std::string& why) {
  if (v.is_number_integer()) {
    out = v.get<int>();
    if (out < 0 || out > 31) {
      why = fmt::format("layer {} is outside 0 to 31", out);
      return false;
    }
    return true;
  }
  if (v.is_string()) {
    out = layers::name_to_layer(v.get<std::string>());
    if (out < 0) {
      why = fmt::format("no layer is named \"{}\" (name it in project.json)", v.get<std::string>());
      return false;
    }
    return true;
  }
  why = "a layer is a name or a number 0 to 31";
  return false;
}

}  // namespace

void world::ensure_settings() {
  if (settings_loaded) return;
  // Set before loading, so a missing or broken file is not tried again on every call.
  // load_settings() sets it as well, which keeps the default file from being loaded over settings
  // the program chose earlier.
  settings_loaded = true;
  if (const auto file = settings_file(eng); !file.empty()) system.load_settings(file);
}

// ---------------------------------------------------------------------------------------------
// [registration]

void world::add_collider(collider& c) {
  // Adding twice does nothing. No shape is built here: the slot is queued, and flush() places it
  // once its parents and any bodies above it are known.
  if (c.slot_) return;
  ensure_settings();
  auto* s = new collider_slot;
  s->w = this;
  s->comp = &c;
  s->obj = &c.owner();
  s->serial = next_serial++;
  s->is_character = dynamic_cast<character_body*>(&c) != nullptr;
  c.slot_ = s;
  colliders.push_back(s);
  mark_pending(*s);
}

void world::remove_collider(collider& c) {
  collider_slot* s = c.slot_;
  if (!s) return;
  // The queue holds raw pointers, so the slot has to leave it before it is deleted.
  if (s->pending) swap_pop(pending_colliders, s);
  // Contacts end while the collider still exists, so the other side can still look at it.
  const bool queue = delivering || !events.empty();
  std::vector<contact_event>& out = queue ? events : removal_events;
  const std::size_t first = out.size();
  end_contacts_of(*s, out);
  c.slot_ = nullptr;
  detach(*s);
  swap_pop(colliders, s);
  delete s;
  // Handlers run by send_events() may remove more colliders and come back here. So the new events
  // are copied out and removal_events is cut back first, and the slot is already gone from all
  // lists.
  if (!queue && out.size() > first) {
    std::vector<contact_event> now(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    out.resize(first);
    send_events(now);
  }
}

// The contacts belong to the old shape, so they end now, and the collider leaves its body or the
// world until the next flush() builds the new shape. Events are sent last because a handler may
// remove this very collider; the slot is not touched after that.
void world::collider_changed(collider& c) {
  collider_slot* s = c.slot_;
  if (!s) return;
  std::vector<contact_event> ended;
  end_contacts_of(*s, ended);
  detach(*s);
  s->shape_dirty = true;
  mark_pending(*s);
  if (delivering || !events.empty())
    events.insert(events.end(), ended.begin(), ended.end());
  else
    send_events(ended);
}

void world::add_body(rigid_body& b) {
  if (b.slot_) return;
  ensure_settings();
  // Written as a negated test so that NaN fails it too, along with 0 and negative masses.
  if (!(b.mass_ > 0.0f) || !std::isfinite(b.mass_)) {
    log::error(
        "physics: rigid_body on {} has mass {}; a mass is a positive finite number of kilograms "
        "(use is_kinematic for a body that must not move); it uses 1",
        b.owner().describe(), b.mass_);
    b.mass_ = 1.0f;
  }
  auto* s = new body_slot;
  s->w = this;
  s->comp = &b;
  s->obj = &b.owner();
  s->serial = next_serial++;
  s->is_body = true;
  s->body = s;
  // Bullet needs a shape from the start, but the body's colliders are not known yet. The empty one
  // serves until rebuild_body() finds some, and again whenever the body has none.
  s->empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, s->empty.get(), btVector3(0, 0, 0));
  s->rb = std::make_unique<btRigidBody>(info);
  s->rb->setUserPointer(static_cast<bt_owner*>(s));
  // Counts the ancestors, 0 for a root object. flush() sorts by this so that sync_out() writes a
  // parent's placement before its children's.
  for (const game_object* p = s->obj->parent(); p; p = p->parent()) ++s->depth;
  b.slot_ = s;
  s->index = bodies.size();
  bodies.push_back(s);
  write_order_dirty = true;
  mark_dirty(*s);
  // Colliders at or below the body may now belong to it.
  std::vector<component*> below;
  s->obj->collect_in_children(collider::static_type(), false, below);
  for (component* c : below)
    if (collider_slot* cs = static_cast<collider*>(c)->slot_) mark_pending(*cs);
  // A joint without a constraint may have been waiting for this body, so each such joint gets
  // another try.
  for (joint_slot* j : joints)
    if (!j->constraint && !j->pending) {
      j->pending = true;
      pending_joints.push_back(j);
      topology_dirty_ = true;
    }
}

void world::remove_body(rigid_body& b) {
  body_slot* s = b.slot_;
  if (!s) return;
  // Cleared first, because find_body() skips a rigid_body without a slot: the colliders queued
  // below then look past this one to a body further up, or stand on their own.
  b.slot_ = nullptr;
  take_out(*s);
  // The links are cut by hand rather than with detach(), which would rebuild the dying body and
  // erase from the very list this loop walks.
  for (collider_slot* c : s->children) {
    c->parent_body = nullptr;
    c->child_index = -1;
    mark_pending(*c);
  }
  for (collider_slot* c : s->followers) {
    c->follows = nullptr;
    mark_pending(*c);
  }
  s->children.clear();
  s->followers.clear();
  swap_pop(dirty_bodies, s);
  swap_pop(write_order, s);
  // The last body takes the freed place and has its index corrected. If this is the last one
  // itself, both lines change nothing and pop_back() removes it.
  bodies[s->index] = bodies.back();
  bodies[s->index]->index = s->index;
  bodies.pop_back();
  delete s;
}

// The change is just noted; flush() does the rebuild, so several changes before it cost one
// rebuild.
void world::body_changed(body_slot& b) { mark_dirty(b); }

// The constraint cannot be made yet, as the bodies it links may not be in the world. flush() tries
// it after colliders and bodies are done.
void world::add_joint(joint& j) {
  if (j.slot_) return;
  auto* s = new joint_slot;
  s->w = this;
  s->comp = &j;
  j.slot_ = s;
  s->index = joints.size();
  joints.push_back(s);
  s->pending = true;
  pending_joints.push_back(s);
  topology_dirty_ = true;
}

void world::remove_joint(joint& j) {
  joint_slot* s = j.slot_;
  if (!s) return;
  j.slot_ = nullptr;
  // The constraint has to go before the slot that owns it is deleted.
  break_joint(*s);
  if (s->pending) swap_pop(pending_joints, s);
  joints[s->index] = joints.back();
  joints[s->index]->index = s->index;
  joints.pop_back();
  delete s;
}

void world::joint_changed(joint& j) {
  joint_slot* s = j.slot_;
  if (!s) return;
  // The old constraint is dropped at once, and the joint is queued to be made again from its new
  // values in the next flush().
  break_joint(*s);
  s->have_frame_b = false;
  if (!s->pending) {
    s->pending = true;
    pending_joints.push_back(s);
  }
  topology_dirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// [placement]

void world::mark_pending(collider_slot& s) {
  // Raised even if the slot is already queued, since sync_in() checks this flag to decide whether
  // to flush. The pending mark keeps a slot from being queued twice.
  topology_dirty_ = true;
  if (s.pending) return;
  s.pending = true;
  pending_colliders.push_back(&s);
}

void world::mark_dirty(body_slot& b) {
  topology_dirty_ = true;
  if (b.dirty) return;
  b.dirty = true;
  dirty_bodies.push_back(&b);
}

// The nearest body wins: the object's own first, then its ancestors'. A rigid_body that is not
// registered has no slot and is passed over.
body_slot* world::find_body(const game_object& obj) const {
  for (const game_object* o = &obj; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (auto* rb = dynamic_cast<rigid_body*>(c.get()); rb && rb->slot_) return rb->slot_;
    }
  }
  return nullptr;
}

// Applies all queued changes, in an order that matters: placing a collider marks bodies dirty,
// rebuilding a body puts it in the world, and joints need bodies that are there. Working on queues
// means many changes made together are handled once.
void world::flush() {
  // Cleared at the start because the work below may raise it again; the last line then sets it
  // from what is really left.
  topology_dirty_ = false;
  // New places for colliders first, then the bodies they joined or left, then joints.
  for (int round = 0; round < 4 && !pending_colliders.empty(); ++round) {
    // The list is moved out so that place() can queue colliders without disturbing the loop. Those
    // get another round, four at most, and any still left wait for the next flush.
    auto list = std::move(pending_colliders);
    pending_colliders.clear();
    for (collider_slot* s : list) {
      s->pending = false;
      place(*s);
    }
  }
  while (!dirty_bodies.empty()) {
    body_slot* b = dirty_bodies.back();
    dirty_bodies.pop_back();
    // detach() can rebuild a queued body early, which clears its mark but leaves it in the list.
    // Such entries are skipped here.
    if (b->dirty) rebuild_body(*b);
  }
  if (!pending_joints.empty()) {
    auto list = std::move(pending_joints);
    pending_joints.clear();
    for (joint_slot* j : list) {
      j->pending = false;
      try_make_joint(*j);
    }
  }
  if (write_order_dirty) {
    write_order = bodies;
    // Moving a parent also moves its children in the world, so parents have to be written first.
    // Bodies of equal depth keep their order in `bodies`.
    std::stable_sort(write_order.begin(), write_order.end(),
                     [](const body_slot* a, const body_slot* b) { return a->depth < b->depth; });
    write_order_dirty = false;
  }
  // Waiting joints do not count: one whose bodies are missing would otherwise cause a flush at
  // every sync. add_body() and rebuild_body() queue them again when that may help.
  topology_dirty_ = !pending_colliders.empty() || !dirty_bodies.empty();
}

// Undoes any of the ways a collider can be in the world: as part of a body, as an object of its
// own, or as one that follows a body. Afterwards the slot is free to be placed again, deleted or
// given a new shape. Calling it for a slot that is in none of them does nothing.
void world::detach(collider_slot& s) {
  if (body_slot* b = s.parent_body) {
    auto& ch = b->children;
    // Taken off the list first, so that the rebuild below makes the body without this collider
    // while the shape still exists.
    ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
    s.parent_body = nullptr;
    s.child_index = -1;
    // The compound points at this collider's shape: it must let go before anything else runs.
    rebuild_body(*b);
  }
  if (s.object) remove_standalone(s);
  if (body_slot* f = s.follows) {
    auto& fl = f->followers;
    fl.erase(std::remove(fl.begin(), fl.end(), &s), fl.end());
    s.follows = nullptr;
  }
}

// Gives a collider one of three places: part of the nearest body, an object of its own that
// follows that body, or an object of its own with no body. It starts from a clean state, so it
// also serves colliders whose parent or body has changed.
void world::place(collider_slot& s) {
  detach(s);
  if (s.shape_dirty) {
    s.shape_dirty = false;
    build_shape(s, world_pose(s.obj->tf()));
  }
  if (!s.valid_shape) return;  // its fault was reported when the shape was built
  body_slot* b = s.is_character ? nullptr : find_body(*s.obj);
  const bool triangles = s.desc.kind == shape_kind::triangles;
  // Triggers stay separate because Bullet switches off contact response per object, which would
  // affect the whole body. Triangle meshes stay separate because Bullet cannot give them the
  // inertia a dynamic body needs.
  if (b && !s.comp->is_trigger() && !triangles) {
    b->children.push_back(&s);
    s.parent_body = b;
    mark_dirty(*b);
    return;
  }
  if (b && triangles && !b->kinematic()) {
    log::error(
        "physics: mesh_collider on {} is not convex, so it cannot be part of the dynamic rigid_body on {}; "
        "it only moves with it (set convex to true, or make the body kinematic)",
        s.obj->describe(), b->obj->describe());
  }
  make_standalone(s, b);
  if (b) {
    s.follows = b;
    b->followers.push_back(&s);
  }
}

void world::make_standalone(collider_slot& s, body_slot* b) {
  s.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.shape.get());
  s.is_body = false;
  // A collider that follows a body, or a character, is expected to move and becomes kinematic.
  // Others become static.
  s.kind = (b || s.is_character) ? motion::moved : motion::fixed;
  s.trigger = s.comp->is_trigger();
  s.body = b;
  o.setUserPointer(static_cast<bt_owner*>(&s));
  int flags = 0;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= s.kind == motion::fixed ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
  o.setCollisionFlags(flags);
  const pose p = world_pose(s.obj->tf());
  // Bullet must not be given NaN, so a collider with a broken placement enters at the default
  // pose.
  const btTransform t = s.shape_transform(is_finite(p) ? p : pose{});
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  s.last_pose = p;
  s.last_layer = s.layer();
  // sync_in() compares this with the current parent; a new parent can mean another body, so the
  // collider has to be placed again.
  s.last_parent = s.obj->tf().parent();
  dyn->addCollisionObject(&o, layer_bit(s.last_layer),
                          static_cast<int>(layer_masks[static_cast<std::size_t>(s.last_layer)]));
  // Decides whether Bullet refreshes the bounds in each step: it does so for active objects and
  // skips sleeping ones. Moved colliders therefore stay awake, while fixed ones sleep and get
  // their bounds from sync_in() when they change.
  o.forceActivationState(s.kind == motion::fixed ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  s.standalone_index = standalone.size();
  standalone.push_back(&s);
}

void world::remove_standalone(collider_slot& s) {
  dyn->removeCollisionObject(s.object.get());
  s.object.reset();
  // The last object fills the gap and takes over its index, which keeps standalone_index right for
  // every slot without a search.
  const std::size_t i = s.standalone_index;
  standalone[i] = standalone.back();
  standalone[i]->standalone_index = i;
  standalone.pop_back();
  s.standalone_index = static_cast<std::size_t>(-1);
}

// Bullet filters whole bodies first, so a body is in every layer its colliders are in: children on
// layers 2 and 5 give bits 4 + 32 = 36. For compounds, child_pair_allowed() then narrows this to
// single children. A body without colliders uses its object's layer.
int world::body_group(const body_slot& b) const {
  if (b.children.empty()) return layer_bit(b.obj->layer());
  unsigned g = 0;
  for (const collider_slot* c : b.children) g |= 1u << static_cast<unsigned>(c->layer());
  return static_cast<int>(g);
}

int world::body_mask(const body_slot& b) const {
  if (b.children.empty()) return static_cast<int>(layer_masks[static_cast<std::size_t>(b.obj->layer())]);
  unsigned m = 0;
  // The union again: the body may meet anything that at least one of its colliders may meet.
  for (const collider_slot* c : b.children) m |= layer_masks[static_cast<std::size_t>(c->layer())];
  return static_cast<int>(m);
}

void world::refresh_filter(btCollisionObject& o, int group, int mask) {
  // Re-adding is what makes the broadphase look for this object's pairs again.
  if (auto* rb = btRigidBody::upcast(&o)) {
    dyn->removeRigidBody(rb);
    dyn->addRigidBody(rb, group, mask);
  } else {
    // The activation state is carried over, so a sleeping static collider does not wake because of
    // a filter change.
    const int state = o.getActivationState();
    dyn->removeCollisionObject(&o);
    dyn->addCollisionObject(&o, group, mask);
    o.forceActivationState(state);
  }
}

void world::take_out(body_slot& b) {
  if (!b.in_world) return;
  // Constraints must go before the body they refer to. The loop runs over a copy, so it holds up
  // if break_joint() changes the body's own list. The joints are queued to be made again once the
  // body is back.
  for (joint_slot* j : std::vector<joint_slot*>(b.joints)) {
    break_joint(*j);
    if (!j->pending) {
      j->pending = true;
      pending_joints.push_back(j);
      topology_dirty_ = true;
    }
  }
  dyn->removeRigidBody(b.rb.get());
  b.in_world = false;
}

// Brings the rigid body in line with its component. It reads the current collision shape for
// inertia and swept tests, so it must run after the shape is set. It is also called for bodies
// already in the world, when gravity or the step length changes.
void world::apply_body_settings(body_slot& b) {
  btRigidBody& rb = *b.rb;
  const rigid_body& c = *b.comp;
  if (c.is_kinematic()) {
    // A mass of 0 makes Bullet mark the body static, so that flag is cleared right after and
    // replaced with the kinematic one.
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = rb.getCollisionShape();
    // Bullet's empty shape cannot work out an inertia, so a body without colliders is treated as a
    // solid ball of radius 0.1: a mass of 2 gives 0.008 about each axis. Zero inertia would keep
    // it from turning at all.
    if (!shape || shape == b.empty.get()) {
      const float r = 0.1f;
      inertia.setValue(0.4f * c.mass() * r * r, 0.4f * c.mass() * r * r, 0.4f * c.mass() * r * r);
    } else {
      shape->calculateLocalInertia(c.mass(), inertia);
    }
    rb.setMassProps(c.mass(), inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() &
                         ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
  }
  // Without this flag Bullet would overwrite the body's own gravity with the world's, both when
  // the body is added and when the world's gravity is set, and use_gravity would have no effect.
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(c.use_gravity() && !c.is_kinematic() ? to_bt(gravity) : btVector3(0, 0, 0));
  // Drag as game physics defines it (v *= 1 - drag * dt each step) in Bullet's damping terms.
  const float dt = damping_dt > 0.0f ? damping_dt : eng.time().fixed_delta_time;
  auto damping = [dt](float drag) {
    if (!(dt > 0.0f) || drag <= 0.0f) return 0.0f;
    const float f = std::max(0.0f, 1.0f - drag * dt);
    // Bullet multiplies the velocity by (1 - damping)^dt, so the wanted factor f is raised to 1/dt
    // first. Drag 1 at dt 0.02 gives f = 0.98 and a damping of 1 - 0.98^50, about 0.636; each step
    // then scales the velocity by 0.98 again. At drag 50 or more, f is 0 and the body stops.
    return std::clamp(1.0f - std::pow(f, 1.0f / dt), 0.0f, 1.0f);
  };
  rb.setDamping(damping(c.drag()), damping(c.angular_drag()));
  const std::uint32_t k = c.constraints();
  // Bullet multiplies motion along each axis by these factors, so a frozen axis gets 0 and a free
  // one 1.
  auto free_axis = [k](constraint bit) { return (k & static_cast<std::uint32_t>(bit)) ? 0.0f : 1.0f; };
  rb.setLinearFactor(btVector3(free_axis(constraint::freeze_position_x), free_axis(constraint::freeze_position_y),
                               free_axis(constraint::freeze_position_z)));
  rb.setAngularFactor(btVector3(free_axis(constraint::freeze_rotation_x), free_axis(constraint::freeze_rotation_y),
                                free_axis(constraint::freeze_rotation_z)));
  if (c.continuous() && rb.getCollisionShape()) {
    btVector3 mn, mx;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 d = mx - mn;
    // The thinnest side decides, as that is what passes through things first. A box of 1 by 0.2 by
    // 1 gets the swept test once it moves more than about 0.1 in a step, with a ball of radius
    // 0.08 that fits inside it. The floor keeps the numbers usable for paper-thin shapes.
    const float smallest = std::max(0.01f, std::min({d.x(), d.y(), d.z()}));
    rb.setCcdMotionThreshold(smallest * 0.5f);
    rb.setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0.0f);
  }
  rb.updateInertiaTensor();
  b.kind = c.is_kinematic() ? motion::moved : motion::dynamic;
}

// Takes the body out, builds its shape from its current children, and adds it again at its
// object's placement. The whole body is redone because the centre of mass, inertia, filter bits
// and child indices depend on all the children together.
void world::rebuild_body(body_slot& b) {
  b.dirty = false;
  take_out(b);
  const pose p = world_pose(b.obj->tf());
  if (!is_finite(p)) {
    log::error("physics: {} has a non-finite placement; its rigid_body stays out of the world until it is fixed",
               b.obj->describe());
    return;
  }
  // Rebuild child shapes whose scale changed (the body's object was scaled).
  for (collider_slot* c : b.children) {
    const pose cp = world_pose(c->obj->tf());
    if (cp.scale != c->built_scale) build_shape(*c, cp);
  }
  const btTransform obj_frame = to_bt(p.position, p.rotation);
  // Child placements are kept relative to the object without its scale, which the child shapes
  // already contain.
  const btTransform to_local = obj_frame.inverse();
  std::vector<btTransform> locals;
  locals.reserve(b.children.size());
  btVector3 com(0, 0, 0);
  float total = 0.0f;
  for (collider_slot* c : b.children) {
    const btTransform l = to_local * c->shape_transform(world_pose(c->obj->tf()));
    locals.push_back(l);
    const float v = shape_volume(*c);
    // Children count by volume, as if all had the same density: a 1 m cube at x = 0 and a 2 m cube
    // at x = 3 put the centre at 24 / 9, about 2.67.
    com += l.getOrigin() * v;
    total += v;
  }
  if (total > 0.0f) com /= total;
  b.compound.reset();
  if (b.children.empty()) {
    b.rb->setCollisionShape(b.empty.get());
    com.setZero();
  } else if (b.children.size() == 1 && near_identity(locals[0])) {
    b.rb->setCollisionShape(b.children[0]->shape.get());
    b.children[0]->child_index = 0;
    com.setZero();
  } else {
    // The flag turns on a bounding tree over the children, which is used here from 5 children up.
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 4, static_cast<int>(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
      btTransform l = locals[i];
      // Bullet takes a body's origin as its centre of mass, so the children shift back by that
      // amount and the body itself is placed forward by it below. Both have to use the same value,
      // or the colliders would sit beside the object.
      l.setOrigin(l.getOrigin() - com);
      b.compound->addChildShape(l, b.children[i]->shape.get());
      b.children[i]->child_index = static_cast<int>(i);
    }
    b.rb->setCollisionShape(b.compound.get());
  }
  // Kept because sync_in(), sync_out() and reset_body() convert between the object's origin and
  // the centre of mass with it.
  b.com = to_km(com);
  apply_body_settings(b);
  const btTransform t = obj_frame * btTransform(btQuaternion::getIdentity(), com);
  b.rb->setCenterOfMassTransform(t);
  b.rb->setInterpolationWorldTransform(t);
  // What sync_in() compares against, and what reset_body() goes back to. Setting both here keeps a
  // fresh body from looking as if it had been moved by hand.
  b.written = p;
  b.last_good = t;
  dyn->addRigidBody(b.rb.get(), body_group(b), body_mask(b));
  for (collider_slot* c : b.children) c->last_layer = c->layer();
  if (b.kinematic())
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
  else
    b.rb->forceActivationState(ACTIVE_TAG);
  b.rb->activate(true);
  b.in_world = true;
  // With this body in the world, joints that had no constraint may now succeed, so they are queued
  // again.
  for (joint_slot* j : joints)
    if (!j->constraint && !j->pending) {
      j->pending = true;
      pending_joints.push_back(j);
      topology_dirty_ = true;
    }
}

// ---------------------------------------------------------------------------------------------
// [step]

void world::update_damping(float dt) {
  // Damping depends on the step length, so a new length means new settings for each body. The
  // value is stored first because apply_body_settings() reads it.
  if (dt == damping_dt) return;
  damping_dt = dt;
  for (body_slot* b : bodies) apply_body_settings(*b);
}

// Carries placements, layers, scales and parents that changed since the last sync from the objects
// into Bullet. An unchanged placement costs one comparison. Whatever needs a new shape arrangement
// is just queued on the way and done by the flush at the end, after both loops, since flushing
// changes the list of standalone objects.
void world::sync_in() {
  std::vector<collider_slot*> moved_parent;
  for (collider_slot* s : standalone) {
    const transform& t = s->obj->tf();
    if (t.parent() != s->last_parent) {
      moved_parent.push_back(s);
      continue;
    }
    const int layer = s->obj->layer();
    if (layer != s->last_layer) {
      s->last_layer = layer;
      refresh_filter(*s->object, layer_bit(layer), static_cast<int>(layer_masks[static_cast<std::size_t>(layer)]));
    }
    const pose p = world_pose(t);
    if (p == s->last_pose) continue;
    if (!is_finite(p)) {
      // The bad value is replaced in the object too; otherwise it would be reported again at each
      // sync.
      log::error("physics: {} was given a non-finite placement; it was put back where it was", s->obj->describe());
      s->obj->tf().set_position_and_rotation(s->last_pose.position, s->last_pose.rotation);
      continue;
    }
    // The sizes are built into the shape, so a new scale needs a new one, and adding the object
    // again makes Bullet take up its new bounds.
    if (p.scale != s->built_scale) {
      build_shape(*s, p);
      s->object->setCollisionShape(s->shape.get());
      refresh_filter(*s->object, layer_bit(layer), static_cast<int>(layer_masks[static_cast<std::size_t>(layer)]));
    }
    s->last_pose = p;
    const btTransform bt = s->shape_transform(p);
    s->object->setWorldTransform(bt);
    if (s->kind == motion::fixed) {
      s->object->setInterpolationWorldTransform(bt);
      // Fixed colliders sleep, so the step does not refresh their bounds; without this call Bullet
      // would go on looking for pairs at the old place.
      dyn->updateSingleAabb(s->object.get());
    }
  }
  for (collider_slot* s : moved_parent) mark_pending(*s);
  for (body_slot* b : bodies) {
    if (!b->in_world) continue;
    bool layers_changed = false;
    for (collider_slot* c : b->children) {
      const int l = c->layer();
      if (l != c->last_layer) {
        c->last_layer = l;
        layers_changed = true;
      }
    }
    // Without colliders there is no last_layer to compare, so the group Bullet holds for the body
    // is checked instead.
    if (b->children.empty() && layer_bit(b->obj->layer()) != b->rb->getBroadphaseHandle()->m_collisionFilterGroup)
      layers_changed = true;
    if (layers_changed) refresh_filter(*b->rb, body_group(*b), body_mask(*b));
    const pose p = world_pose(b->obj->tf());
    // `written` is the placement the last sync left in the object, so equal means no one has moved
    // it since, and the simulated state stays as it is. A difference is treated as a deliberate
    // move.
    if (p == b->written) continue;
    if (!is_finite(p)) {
      log::error("physics: {} was given a non-finite placement; it was put back at its last good placement",
                 b->obj->describe());
      b->obj->tf().set_position_and_rotation(b->written.position, b->written.rotation);
      continue;
    }
    // A scale change affects the child shapes, their offsets and the mass distribution, so the
    // body is rebuilt in the flush below instead of being moved here.
    if (p.scale != b->written.scale) {
      mark_dirty(*b);
      continue;
    }
    const btTransform t = to_bt(p.position, p.rotation) * btTransform(btQuaternion::getIdentity(), to_bt(b->com));
    if (b->kinematic()) {
      // Bullet derives the kinematic velocity from the previous placement to this one.
      b->rb->setWorldTransform(t);
    } else {
      // A dynamic body is put straight at the new place and keeps its velocity. It is woken,
      // because a sleeping body would hang where it was put.
      b->rb->setCenterOfMassTransform(t);
      b->rb->setInterpolationWorldTransform(t);
      b->rb->activate(true);
    }
    b->written = p;
    b->last_good = t;
  }
  if (topology_dirty_) flush();
}

// Copies the simulated placements back to the objects, parents first, and refreshes the velocity
// and sleep values the components hand out. Kinematic and sleeping bodies are not written, as the
// step has not moved them.
void world::sync_out() {
  for (body_slot* b : write_order) {
    if (!b->in_world) continue;
    btRigidBody& rb = *b->rb;
    rigid_body& c = *b->comp;
    if (rb.getActivationState() == DISABLE_SIMULATION) {
      // Bullet takes a body out when its bounds overflow.
      reset_body(*b, "it flew out of range or its velocity overflowed");
      rb.forceActivationState(b->kinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
      continue;
    }
    if (b->kinematic() || !rb.isActive()) {
      c.sleeping_mirror_ = !b->kinematic();
      if (c.sleeping_mirror_) c.velocity_mirror_ = vec3(0.0f);
      continue;
    }
    const btTransform& t = rb.getWorldTransform();
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    const btVector3& v = rb.getLinearVelocity();
    const btVector3& w = rb.getAngularVelocity();
    if (!all_finite(o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w(), v.x(), v.y(), v.z(), w.x(), w.y(), w.z())) {
      reset_body(*b, "its velocity or placement overflowed");
      continue;
    }
    // The simulated origin is the centre of mass, so its turned offset is taken off again. With a
    // centre of mass of (0, 1, 0) and a quarter turn about Z, a body at (5, 2, 0) puts its object
    // at (6, 2, 0).
    const btVector3 origin = o - t.getBasis() * to_bt(b->com);
    b->obj->tf().set_position_and_rotation(to_km(origin), to_km(q));
    // Read back from the transform rather than taken from the values above, because passing
    // through the parents can round them. sync_in() compares exactly and would otherwise see a
    // move.
    b->written = world_pose(b->obj->tf());
    b->last_good = t;
    c.velocity_mirror_ = to_km(v);
    c.sleeping_mirror_ = false;
  }
}

// Restores the placement from the last good sync and clears velocities and forces, since whatever
// caused the overflow would throw the body out again in the next step. The object is moved with
// it, so both sides agree.
void world::reset_body(body_slot& b, const char* why) {
  log::error(
      "physics: {} got a non-finite placement in a physics step ({}); it was put back at its last good "
      "placement and stopped",
      b.obj->describe(), why);
  btRigidBody& rb = *b.rb;
  rb.setCenterOfMassTransform(b.last_good);
  rb.setInterpolationWorldTransform(b.last_good);
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  const btVector3 origin = b.last_good.getOrigin() - b.last_good.getBasis() * to_bt(b.com);
  b.obj->tf().set_position_and_rotation(to_km(origin), to_km(b.last_good.getRotation()));
  b.written = world_pose(b.obj->tf());
  b.comp->velocity_mirror_ = vec3(0.0f);
}

void world::step(float dt) {
  // The negated form turns away NaN as well as 0 and negative steps, so the divisions by dt
  // further on are sound.
  if (!(dt > 0.0f)) return;
  ensure_settings();
  // Comes before flush(), so bodies rebuilt there already get the damping for this step length.
  update_damping(dt);
  // Queued bodies and colliders enter the world first, so that sync_in() and the simulation see
  // them in this same step.
  flush();
  sync_in();
  // With 0 substeps Bullet advances once by exactly dt and does not save up time or interpolate,
  // so the placements read afterwards are the simulated ones.
  dyn->stepSimulation(dt, 0, dt);
  ++step_count;
  sync_out();
  // Contacts are gathered here but sent by deliver(), which the engine calls in its own hook after
  // the step, or a caller through deliver_contacts().
  collect_contacts();
}

}  // namespace km::physics::detail

// ---------------------------------------------------------------------------------------------
// [system]

namespace km::physics {

using detail::world;

std::filesystem::path settings_file(const engine& e) {
  content::content_system* cs = km::service<content::content_system>();
  // The service may belong to another engine, whose project settings must not be applied here. An
  // empty path means there is no file, and ensure_settings() then keeps the defaults.
  if (!cs || &cs->eng() != &e) return {};
  std::error_code ec;
  auto file = cs->root() / "physics.json";
  return std::filesystem::exists(file, ec) ? file : std::filesystem::path();
}

// Ties the world to two engine hooks: one runs the fixed step, the other delivers the contacts
// gathered in it.
physics_system::physics_system(engine& e)
    : world_layer(e, *this,
                  "physics: this engine already has a physics world; the second physics_system is ignored "
                  "(keep one per engine)",
                  {{frame_hook::physics_step, [](world& w) { w.step(w.eng.time().fixed_delta_time); }},
                   {frame_hook::physics_contacts, [](world& w) { w.deliver(); }}}) {
  if (serving()) detail::no_world_reported_for() = nullptr;
  take_in_live();
}

physics_system::~physics_system() = default;

vec3 physics_system::gravity() const { return world_->gravity; }

void physics_system::set_gravity(const vec3& g) {
  if (!detail::all_finite(g)) {
    log::error("physics: gravity ({}, {}, {}) is not finite; it stays as it was", g.x, g.y, g.z);
    return;
  }
  world_->gravity = g;
  world_->dyn->setGravity(detail::to_bt(g));
  // Each body carries its own gravity, as the world's value is switched off for them, so the
  // settings are applied to each one. Waking them matters because sleeping bodies would not react
  // to the new direction.
  for (detail::body_slot* b : world_->bodies) {
    world_->apply_body_settings(*b);
    b->rb->activate(true);
  }
}

bool physics_system::layers_collide(int a, int b) const {
  // An invalid layer collides with nothing; the test also keeps the index inside the table and the
  // shift valid.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return ((world_->layer_masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

void physics_system::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::error("physics: layers {} and {}: layers are 0 to 31; the collision matrix was not changed", a, b);
    return;
  }
  auto& m = world_->layer_masks;
  const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  // Both rows change together, so the order of a and b does not matter: turning off 2 and 5 clears
  // bit 5 of row 2 and bit 2 of row 5.
  if (collide) {
    m[ua] |= 1u << b;
    m[ub] |= 1u << a;
  } else {
    m[ua] &= ~(1u << b);
    m[ub] &= ~(1u << a);
  }
  world& w = *world_;
  // Bullet stores the masks per object and keeps pairs it has already found, so every object in
  // the world is added again. Bodies outside it get the new masks when rebuild_body() adds them.
  for (detail::collider_slot* s : w.standalone)
    w.refresh_filter(*s->object, detail::layer_bit(s->layer()),
                     static_cast<int>(m[static_cast<std::size_t>(s->layer())]));
  for (detail::body_slot* bs : w.bodies)
    if (bs->in_world) w.refresh_filter(*bs->rb, w.body_group(*bs), w.body_mask(*bs));
}

// Applies a settings file on top of the current state: listed layer pairs are switched off, but
// pairs switched off earlier stay off. A wrong entry is reported and skipped while the rest still
// applies, so a false return can mean that part of the file took effect.
bool physics_system::load_settings(const std::filesystem::path& file) {
  world_->settings_loaded = true;
  std::ifstream in(file);
  if (!in) {
    log::error("physics: cannot read the settings file {}", file.string());
    return false;
  }
  // Exceptions are turned off, so broken text comes back as a discarded value that the next test
  // catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  const std::string name = file.string();
  if (doc.is_discarded() || !doc.is_object()) {
    log::error("{}: not a JSON object; the physics settings stay as they were", name);
    return false;
  }
  bool ok = true;
  if (doc.value("kestrelmoor", std::string()) != "physics") {
    log::error("{}: the document must say \"kestrelmoor\": \"physics\"", name);
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    // These keys are valid in the file but not used here, so they are passed over without an
    // error.
    if (key == "kestrelmoor" || key == "comment" || key == "navigation" || key == "gravity_2d") continue;
    if (key == "gravity") {
      if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
          !value[2].is_number()) {
        log::error("{}: /gravity: gravity is [x, y, z] in m/s²", name);
        ok = false;
        continue;
      }
      set_gravity(vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>()));
    } else if (key == "ignore_layer_collisions") {
      if (!value.is_array()) {
        log::error("{}: /ignore_layer_collisions: a list of [layer, layer] pairs", name);
        ok = false;
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        const auto& pair = value[i];
        int a = 0, b = 0;
        std::string why;
        if (!pair.is_array() || pair.size() != 2)
          why = "each entry is a pair [layer, layer]";
        else if (detail::read_layer(pair[0], a, why) && detail::read_layer(pair[1], b, why)) {
          set_layers_collide(a, b, false);
          continue;
        }
        log::error("{}: /ignore_layer_collisions[{}]: {}", name, i, why);
        ok = false;
      }
    } else {
      log::error("{}: /{}: unknown entry (gravity, ignore_layer_collisions, gravity_2d, navigation, comment)", name,
                 key);
      ok = false;
    }
  }
  return ok;
}

// Lets queries see objects that were moved since the last step, without advancing the simulation.
void physics_system::sync_transforms() {
  world_->flush_if_needed();
  world_->sync_in();
}

bool physics_system::raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance,
                             std::uint32_t mask, query_triggers triggers) {
  return world_->raycast(origin, direction, hit, max_distance, mask, triggers);
}

std::size_t physics_system::raycast_all(const vec3& origin, const vec3& direction, std::vector<ray_hit>& hits,
                                        float max_distance, std::uint32_t mask, query_triggers triggers) {
  return world_->raycast_all(origin, direction, hits, max_distance, mask, triggers);
}

bool physics_system::linecast(const vec3& start, const vec3& end, ray_hit& hit, std::uint32_t mask,
                              query_triggers triggers) {
  const vec3 d = end - start;
  const float len = glm::length(d);
  // Start and end at the same point give no direction to cast along, so this counts as no hit; NaN
  // ends up here too.
  if (!(len > 0.0f)) return false;
  return world_->raycast(start, d, hit, len, mask, triggers);
}

std::size_t physics_system::overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out,
                                           std::uint32_t mask, query_triggers triggers) {
  return world_->overlap_sphere(center, radius, out, mask, triggers);
}

void physics_system::step(float dt) { world_->step(dt); }
void physics_system::deliver_contacts() { world_->deliver(); }

physics_stats physics_system::stats() const {
  physics_stats s;
  // Counts every collider that is an object of its own, so triggers, characters and colliders that
  // follow a body are included.
  s.static_colliders = world_->standalone.size();
  s.bodies = world_->bodies.size();
  s.joints = 0;
  // Joints still waiting for their bodies have no constraint and are not counted.
  for (const detail::joint_slot* j : world_->joints)
    if (j->constraint) ++s.joints;
  s.touching_pairs = world_->pairs.size();
  s.steps = world_->step_count;
  return s;
}

// Free queries on the current engine's world.

bool raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance, std::uint32_t mask,
             query_triggers triggers) {
  world* w = km::service<world>();
  // Without a world there is nothing to hit, so the answer is false and `hit` is left as it was.
  return w && w->raycast(origin, direction, hit, max_distance, mask, triggers);
}

bool raycast(const vec3& origin, const vec3& direction, float max_distance, std::uint32_t mask,
             query_triggers triggers) {
  ray_hit hit;
  return raycast(origin, direction, hit, max_distance, mask, triggers);
}

std::size_t raycast_all(const vec3& origin, const vec3& direction, std::vector<ray_hit>& hits, float max_distance,
                        std::uint32_t mask, query_triggers triggers) {
  world* w = km::service<world>();
  if (!w) {
    // The list is emptied even without a world, so a caller that reuses it does not read results
    // of an earlier query.
    hits.clear();
    return 0;
  }
  return w->raycast_all(origin, direction, hits, max_distance, mask, triggers);
}

bool linecast(const vec3& start, const vec3& end, ray_hit& hit, std::uint32_t mask, query_triggers triggers) {
  // Goes through the physics_system rather than the world, because the length handling for lines
  // is there.
  physics_system* s = km::service<physics_system>();
  return s && s->linecast(start, end, hit, mask, triggers);
}

bool linecast(const vec3& start, const vec3& end, std::uint32_t mask, query_triggers triggers) {
  ray_hit hit;
  return linecast(start, end, hit, mask, triggers);
}

std::size_t overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out, std::uint32_t mask,
                           query_triggers triggers) {
  world* w = km::service<world>();
  if (!w) {
    out.clear();
    return 0;
  }
  return w->overlap_sphere(center, radius, out, mask, triggers);
}

// Returns a new list on each call; code that asks often can use the overload above and reuse its
// own.
std::vector<collider*> overlap_sphere(const vec3& center, float radius, std::uint32_t mask, query_triggers triggers) {
  std::vector<collider*> out;
  overlap_sphere(center, radius, out, mask, triggers);
  return out;
}

}  // namespace km::physics
