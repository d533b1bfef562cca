// The character body's move: sweep the capsule along the motion, stop a skin short of what it
// meets, slide along that surface with what is left, and push out of anything it starts inside.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/world.h"

namespace km::physics {

using namespace detail;

namespace {

constexpr int max_slides = 4;

// Solid colliders of layers this character collides with, never itself or a trigger.
bool solid_for(const btBroadphaseProxy* p, const btCollisionObject* self, std::uint32_t mask) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  if (o == self) return false;
  const auto* own = static_cast<const bt_owner*>(o->getUserPointer());
  if (!own) return false;
  if (!own->is_body) {
    const auto* s = static_cast<const collider_slot*>(own);
    return !s->comp->is_trigger() && ((mask >> static_cast<unsigned>(s->layer())) & 1u);
  }
  for (const collider_slot* c : static_cast<const body_slot*>(own)->children)
    if ((mask >> static_cast<unsigned>(c->layer())) & 1u) return true;
  return false;
}

struct sweep final : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  std::uint32_t mask;
  btVector3 motion;
  sweep(const btVector3& from, const btVector3& to, const btCollisionObject* s, std::uint32_t m)
      : ClosestConvexResultCallback(from, to), self(s), mask(m), motion(to - from) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return solid_for(p, self, mask); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move away from do not stop us (they would pin a character that starts touching).
    if (n.dot(motion) >= 0.0f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

struct overlap final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  std::uint32_t mask;
  btVector3 push{0, 0, 0};
  float deepest = 0.0f;
  overlap(const btCollisionObject* s, std::uint32_t m) : self(s), mask(m) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return solid_for(p, self, mask); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d >= 0.0f) return 0;
    // The normal points from the other object towards object 0.
    const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (-d > deepest) {
      deepest = -d;
      push = n * -d;
    }
    return 0;
  }
};

}  // namespace

collision_flags character_body::move(const vec3& motion) {
  if (!all_finite(motion.x, motion.y, motion.z)) {
    log::error("physics: character_body on {} was asked to move by a non-finite amount; it stayed", owner().describe());
    return collision_flags::none;
  }
  collider_slot* s = slot();
  const vec3 start = tf().position();
  if (!s) {
    tf().set_position(start + motion);
    flags_ = collision_flags::none;
    grounded_ = false;
    return flags_;
  }
  world& w = *s->w;
  w.flush_if_needed();
  if (!s->object) {
    tf().set_position(start + motion);
    return flags_ = collision_flags::none;
  }
  auto* shape = static_cast<btConvexShape*>(s->shape.get());
  btCollisionObject* self = s->object.get();
  const std::uint32_t mask = w.layer_masks[static_cast<std::size_t>(s->layer())];
  const pose p0 = world_pose(tf());
  btVector3 pos = s->shape_transform(p0).getOrigin();
  const btVector3 offset = pos - to_bt(p0.position);
  const float min_up = std::cos(std::clamp(slope_limit_, 0.0f, 90.0f) * deg_to_rad);
  const float skin = std::max(0.0f, skin_width_);
  collision_flags flags = collision_flags::none;

  // Sweeps the capsule by `delta` from `from`: how far it gets (a skin short of what it meets)
  // and the normal of what stopped it.
  auto cast = [&](const btVector3& from, const btVector3& delta, float& travel, btVector3& normal) {
    const float len = delta.length();
    travel = 0.0f;
    if (len < 1e-6f) return false;
    const btVector3 dir = delta / len;
    const btVector3 to = from + dir * (len + skin);
    sweep cb(from, to, self, mask);
    w.dyn->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) {
      travel = len;
      return false;
    }
    normal = cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : -dir;
    // Stop where the skin lies between us and the surface, measured along its normal.
    const float back = skin / std::max(-dir.dot(normal), 0.1f);
    travel = std::clamp(cb.m_closestHitFraction * (len + skin) - back, 0.0f, len);
    return true;
  };

  const bool was_grounded = is_grounded();
  bool stepped = false;
  btVector3 remaining = to_bt(motion);
  for (int i = 0; i < max_slides; ++i) {
    const float len = remaining.length();
    if (len < 1e-5f) break;
    const btVector3 dir = remaining / len;
    float travel = 0.0f;
    btVector3 n;
    if (!cast(pos, remaining, travel, n)) {
      pos += remaining;
      break;
    }
    pos += dir * travel;
    btVector3 rest = dir * (len - travel);
    const bool floor = n.y() >= min_up;
    if (floor)
      flags = flags | collision_flags::below;
    else if (n.y() <= -0.7f)
      flags = flags | collision_flags::above;
    else
      flags = flags | collision_flags::sides;

    // A ledge no higher than the step offset: up, across, down onto it.
    const btVector3 across(rest.x(), 0.0f, rest.z());
    if (!floor && n.y() > -0.7f && !stepped && step_offset_ > 0.0f && across.length() > 1e-4f &&
        (was_grounded || has(flags, collision_flags::below))) {
      float up = 0.0f, fwd = 0.0f, down = 0.0f;
      btVector3 n_up, n_fwd, n_down;
      cast(pos, btVector3(0, step_offset_, 0), up, n_up);
      const btVector3 raised = pos + btVector3(0, up, 0);
      const bool blocked = cast(raised, across, fwd, n_fwd);
      if (fwd > 1e-3f) {
        const btVector3 over = raised + across.normalized() * fwd;
        // Landing on the ledge, or on its edge a little higher than we were (the next moves
        // carry us onto it).
        if (cast(over, btVector3(0, -(up + skin), 0), down, n_down) && (n_down.y() >= min_up || up - down > 1e-3f)) {
          pos = over - btVector3(0, down, 0);
          stepped = true;
          rest = blocked ? across.normalized() * (across.length() - fwd) : btVector3(0, 0, 0);
          if (blocked) rest -= n_fwd * rest.dot(n_fwd);
          remaining = rest;
          continue;
        }
      }
    }
    rest -= n * rest.dot(n);
    // On walkable ground the rest of a downward push is spent, so a standing character does not
    // creep down slopes.
    if (floor && rest.y() < 0.0f) rest.setY(0.0f);
    remaining = rest;
  }

  // Push out of anything we overlap (spawned inside a wall, or pushed by a kinematic body).
  for (int i = 0; i < 4; ++i) {
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    overlap ov(self, mask);
    w.dyn->contactTest(self, ov);
    if (ov.deepest <= 1e-4f) break;
    pos += ov.push;
    if (ov.push.y() > 0.0f && ov.push.normalized().y() >= min_up) flags = flags | collision_flags::below;
  }

  const vec3 end = to_km(pos - offset);
  tf().set_position(end);
  const pose p1 = world_pose(tf());
  const btTransform t = s->shape_transform(p1);
  self->setWorldTransform(t);
  self->setInterpolationWorldTransform(t);
  w.dyn->updateSingleAabb(self);
  s->last_pose = p1;
  const float dt = eng().time().delta_time;
  velocity_ = dt > 0.0f ? (end - start) / dt : vec3(0.0f);
  flags_ = flags;
  grounded_ = is_grounded();
  return flags;
}

}  // namespace km::physics
