// Joints: Bullet constraints between a joint's own body and its connected body (or the world),
// remade whenever either body is rebuilt, with frames kept in the objects' own spaces.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/physics/world.h"

namespace km::physics::detail {

namespace {

// A frame whose `primary` column (0 = X, 2 = Z) is `axis`; for cone-twist joints Y follows `second`.
btMatrix3x3 frame_basis(vec3 axis, vec3 second, int primary) {
  axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : vec3(1, 0, 0);
  second -= axis * glm::dot(second, axis);
  if (glm::length(second) < 1e-6f) {
    second = std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    second = glm::normalize(second - axis * glm::dot(second, axis));
  } else {
    second = glm::normalize(second);
  }
  const vec3 third = glm::cross(axis, second);
  vec3 x, y, z;
  if (primary == 0) {
    x = axis, y = second, z = third;
  } else {
    z = axis, x = second, y = glm::cross(z, x);
  }
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

void forget(std::vector<joint_slot*>& list, joint_slot* j) {
  list.erase(std::remove(list.begin(), list.end(), j), list.end());
}

}  // namespace

void world::break_joint(joint_slot& j) {
  if (!j.constraint) return;
  dyn->removeConstraint(j.constraint.get());
  j.constraint.reset();
  if (j.a) forget(j.a->joints, &j);
  if (j.b) forget(j.b->joints, &j);
  j.a = j.b = nullptr;
}

void world::try_make_joint(joint_slot& j) {
  if (j.constraint) return;
  joint& c = *j.comp;
  game_object& own = c.owner();
  body_slot* a = find_body(own);
  if (!a || a->obj != &own) {
    if (std::exchange(j.reported, true)) return;
    log::error("physics: {} on {} needs a rigid_body on the same object; the joint does nothing until it has one",
               c.component_type().name, own.describe());
    return;
  }
  body_slot* b = nullptr;
  if (rigid_body* other = c.connected_body()) {
    b = other->slot();
    if (!b) return;  // the connected body is not live yet; the joint waits for it
  }
  if (b == a) {
    if (std::exchange(j.reported, true)) return;
    log::error(
        "physics: {} on {} is connected to its own rigid_body; connect it to another body or to none (the "
        "world)",
        c.component_type().name, own.describe());
    return;
  }
  if (!a->in_world || (b && !b->in_world)) return;
  const pose pa = world_pose(a->obj->tf());
  const btTransform obj_a = to_bt(pa.position, pa.rotation);
  const auto* cone = dynamic_cast<const cone_twist_joint*>(&c);
  const btMatrix3x3 basis = frame_basis(c.axis(), cone ? cone->swing_axis() : vec3(0, 1, 0), cone ? 0 : 2);
  const btTransform frame_a_obj(basis, to_bt(c.anchor() * pa.scale));
  if (!j.have_frame_b) {
    const btTransform world_frame = obj_a * frame_a_obj;
    if (b) {
      const pose pb = world_pose(b->obj->tf());
      j.frame_b_object = to_bt(pb.position, pb.rotation).inverse() * world_frame;
    } else {
      j.frame_b_object = world_frame;
    }
    j.have_frame_b = true;
  }
  // Bullet frames are relative to each body's centre of mass.
  const btTransform frame_a = btTransform(btQuaternion::getIdentity(), -to_bt(a->com)) * frame_a_obj;
  const btTransform frame_b =
      b ? btTransform(btQuaternion::getIdentity(), -to_bt(b->com)) * j.frame_b_object : j.frame_b_object;
  btRigidBody& rb_b = b ? *b->rb : btTypedConstraint::getFixedBody();
  if (const auto* hinge = dynamic_cast<const hinge_joint*>(&c)) {
    auto h = std::make_unique<btHingeConstraint>(*a->rb, rb_b, frame_a, frame_b);
    if (hinge->use_limits()) h->setLimit(hinge->min_limit() * deg_to_rad, hinge->max_limit() * deg_to_rad);
    j.constraint = std::move(h);
  } else if (cone) {
    auto ct = std::make_unique<btConeTwistConstraint>(*a->rb, rb_b, frame_a, frame_b);
    // Bullet's swing span 1 turns about the frame's Z (our third axis), span 2 about Y (the swing axis).
    ct->setLimit(std::max(0.0f, cone->swing2_limit()) * deg_to_rad, std::max(0.0f, cone->swing1_limit()) * deg_to_rad,
                 std::max(0.0f, cone->twist_limit()) * deg_to_rad);
    j.constraint = std::move(ct);
  } else {
    return;
  }
  dyn->addConstraint(j.constraint.get(), !c.enable_collision());
  j.a = a;
  j.b = b;
  a->joints.push_back(&j);
  if (b) b->joints.push_back(&j);
  a->rb->activate(true);
  if (b) b->rb->activate(true);
}

}  // namespace km::physics::detail
