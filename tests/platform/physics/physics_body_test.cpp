// Rigid bodies: force modes, explosion pushes, drag, gravity switched at run time, frozen axes,
// kinematic bones that follow their transforms and fall when released, teleports, and a body
// and convex collider given to an object at run time.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace km_test {
namespace {

using namespace km::physics;
using km::vec3;

// The tests here read velocities and positions right after a known number of steps. They count 50
// steps to the second, so one step is 0.02 s in the sums below.
class PhysicsBody : public physics_test {
 protected:
  // A floating 1 m box of `mass` kg.
  rigid_body& floating(const char* name, vec3 at, float mass = 2.0f) {
    km::game_object& o = object(name, at);
    box(o);
    rigid_body& rb = body(o, mass);
    // Gravity would add about 0.2 m/s downwards in a step and swamp the small velocities compared
    // below. A test that wants a fall switches it back on.
    rb.set_use_gravity(false);
    return rb;
  }
};

TEST_F(PhysicsBody, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct row {
    force_mode mode;
    vec3 push;
    float mass;
    vec3 velocity_after_one_step;
  };
  // Worked through: 10 N on 2 kg is 5 m/s², which over 0.02 s gives 0.1 m/s, while an impulse of 4
  // N·s on 2 kg gives 2 m/s at once. The last row weighs 7 kg so that a wrong division by the mass
  // would show as 3/7 instead of 3.
  const row rows[] = {
      {force_mode::force, {10, 0, 0}, 2.0f, {10.0f / 2.0f * step, 0, 0}},  // N over one step
      {force_mode::acceleration, {0, 5, 0}, 2.0f, {0, 5.0f * step, 0}},    // m/s² whatever the mass
      {force_mode::impulse, {0, 0, 4}, 2.0f, {0, 0, 2}},                   // N·s
      {force_mode::velocity_change, {3, 0, 0}, 7.0f, {3, 0, 0}},           // m/s whatever the mass
  };
  for (const row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.mode));
    rigid_body& rb = floating("Box", vec3(0), r.mass);
    rb.add_force(r.push, r.mode);
    // The velocity is read after a step because a continuous force needs a duration to act over.
    steps(1);
    const vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, r.velocity_after_one_step.x, 1e-4f);
    EXPECT_NEAR(v.y, r.velocity_after_one_step.y, 1e-4f);
    EXPECT_NEAR(v.z, r.velocity_after_one_step.z, 1e-4f);
    // A continuous force lasts one step only.
    steps(1);
    // The velocity must stay as it was, not return to zero. A force still acting would add another
    // 0.1 m/s in the first row.
    EXPECT_NEAR(glm::length(rb.velocity() - v), 0.0f, 1e-4f);
    // The next row puts its box at the same origin, so this one has to be gone first. The
    // reference rb must not be used after this.
    e.destroy(rb.owner());
    steps(1);
  }
}

TEST_F(PhysicsBody, TorqueModesTurnTheBody) {
  rigid_body& rb = floating("Spinner", vec3(0));
  // Drag on the spin would make the turn below end short of 90 degrees.
  rb.set_angular_drag(0.0f);
  // As a velocity change the torque skips the inertia, so 90 is the resulting spin itself, in
  // degrees per second.
  rb.add_torque(vec3(0, 90, 0), force_mode::velocity_change);
  steps(1);
  EXPECT_NEAR(rb.angular_velocity().y, 90.0f, 0.5f) << "degrees per second";
  // Together with the step above this makes 50 steps, one second at 90 degrees per second.
  steps(49);
  EXPECT_NEAR(rb.owner().tf().euler_angles().y, 90.0f, 2.0f) << "a quarter turn in a second";
}

TEST_F(PhysicsBody, ExplosionsPushAwayFromTheCentreWithinTheirRadius) {
  struct row {
    const char* what;
    vec3 body_at;
    float radius;
    float upwards;
    bool pushed;
    vec3 direction;
  };
  // The modifier row expects the push to come from a centre lowered by 3 m. From (0, -3, 0) to the
  // body at (3, 0, 0) is (3, 3, 0), which normalizes to (s, s, 0).
  const float s = 1.0f / std::sqrt(2.0f);
  const row rows[] = {
      {"to the side", {3, 0, 0}, 10, 0, true, {1, 0, 0}},
      {"above", {0, 4, 0}, 10, 0, true, {0, 1, 0}},
      {"lifted by the modifier", {3, 0, 0}, 10, 3, true, {s, s, 0}},
      {"beyond the radius", {9, 0, 0}, 5, 0, false, {}},
      {"radius 0 reaches everywhere", {50, 0, 0}, 0, 0, true, {1, 0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    rigid_body& rb = floating("Barrel", r.body_at, 1.0f);
    rb.add_explosion_force(100.0f, vec3(0), r.radius, r.upwards, force_mode::impulse);
    steps(1);
    const vec3 v = rb.velocity();
    // A body out of reach must keep a velocity of practically zero, so it has no direction to
    // compare.
    if (!r.pushed) {
      EXPECT_LT(glm::length(v), 1e-5f);
    } else {
      // This has to stop the test before the normalize below, since normalizing a zero vector
      // divides by zero and gives NaN.
      ASSERT_GT(glm::length(v), 1e-3f);
      const vec3 d = glm::normalize(v);
      EXPECT_NEAR(d.x, r.direction.x, 1e-3f);
      EXPECT_NEAR(d.y, r.direction.y, 1e-3f);
      EXPECT_NEAR(d.z, r.direction.z, 1e-3f);
    }
    e.destroy(rb.owner());
    steps(1);
  }
  // The push falls off with distance: nearer bodies fly faster.
  rigid_body& near_one = floating("Near", vec3(2, 0, 0));
  // Both bodies have the same default mass, so their speeds compare the pushes directly. They sit
  // on different axes, so neither is in the other's path.
  rigid_body& far_one = floating("Far", vec3(0, 0, 6));
  for (rigid_body* b : {&near_one, &far_one}) b->add_explosion_force(100.0f, vec3(0), 8.0f, 0.0f, force_mode::impulse);
  steps(1);
  // For example, a linear fall-off over 8 m, measured to the centres, leaves 1 - 2/8 = 0.75 at 2 m
  // and 1 - 6/8 = 0.25 at 6 m. That ratio of 3 clears the factor of 2 asked for here.
  EXPECT_GT(glm::length(near_one.velocity()), 2.0f * glm::length(far_one.velocity()));
}

TEST_F(PhysicsBody, DragSlowsByItsRatePerSecond) {
  rigid_body& rb = floating("Puck", vec3(0));
  rb.set_drag(1.0f);
  rb.set_angular_drag(0.0f);
  rb.set_velocity(vec3(10, 0, 0));
  steps(1);
  // One step at drag 1 takes off 2 percent: 10 becomes 9.8.
  EXPECT_NEAR(rb.velocity().x, 10.0f * (1.0f - 1.0f * step), 1e-3f);
  steps(49);
  // Drag is expected to multiply once per step: 10 × 0.98^50 is about 3.64. Smooth exponential
  // decay would give 3.68, which the tolerance of 0.01 tells apart.
  EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f - step, 50.0f), 1e-2f);
}

TEST_F(PhysicsBody, GravitySwitchedOnMidFlightMakesItFall) {
  ground();
  rigid_body& heli = floating("Helicopter", vec3(0, 20, 0), 3000.0f);
  // A second at rest gives the body time to fall asleep, so the switch below must also work on a
  // body that has stopped moving.
  steps(50);
  EXPECT_NEAR(heli.owner().tf().position().y, 20.0f, 1e-3f) << "hovering without gravity";
  heli.set_use_gravity(true);
  steps(50);
  // 20 - 4.905 is about 15.1 m. Stepwise integration falls roughly 0.1 m further than the formula,
  // which the tolerance allows for.
  EXPECT_NEAR(heli.owner().tf().position().y, 20.0f - 0.5f * 9.81f, 0.2f) << "one second of free fall";
  // The whole drop of 19.5 m takes about two seconds, so these three further seconds leave time to
  // come to rest.
  steps(150);
  EXPECT_NEAR(heli.owner().tf().position().y, 0.5f, 0.05f) << "crashed and resting on the ground";
  // Either sign of rest will do, since a resting body may still be awake with a tiny velocity.
  EXPECT_TRUE(heli.is_sleeping() || glm::length(heli.velocity()) < 0.1f);
}

TEST_F(PhysicsBody, ConstraintsFreezeTheirAxes) {
  rigid_body& rb = floating("Door", vec3(0));
  // The constraints are bit flags, so a position axis and the rotation flag combine with a bitwise
  // or.
  rb.set_constraints(static_cast<std::uint32_t>(constraint::freeze_position_x) |
                     static_cast<std::uint32_t>(constraint::freeze_rotation));
  // X and y get the same push, so the freeze alone explains why one moves and the other does not.
  rb.add_force(vec3(5, 5, 0), force_mode::velocity_change);
  rb.add_torque(vec3(50, 50, 50), force_mode::velocity_change);
  steps(10);
  const vec3 p = rb.owner().tf().position();
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  // 5 m/s over ten steps of 0.02 s is 1 m. Half of that is enough to show that the free axis
  // really moved.
  EXPECT_GT(p.y, 0.5f);
  EXPECT_LT(km::angle(rb.owner().tf().rotation(), km::quat_identity), 1e-3f);
}

TEST_F(PhysicsBody, ATeleportedBodyCarriesOnFromItsNewPlacement) {
  rigid_body& rb = floating("Ball", vec3(0));
  rb.set_velocity(vec3(1, 0, 0));
  steps(5);
  // The move goes through the transform, not the body, so the next step has to carry it over into
  // the simulation.
  rb.owner().tf().set_position(vec3(100, 0, 0));
  steps(5);
  // Five steps at 1 m/s add 0.1 m to the new place. A body that ignored the move would be near x =
  // 0.2 instead.
  EXPECT_NEAR(rb.owner().tf().position().x, 100.0f + 5 * step, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f) << "a teleport keeps the velocity";
  EXPECT_NEAR(rb.position().x, rb.owner().tf().position().x, 1e-5f);
}

// A three-bone chain (hips, spine, head) joined by joints, as an animated soldier's ragdoll.
class PhysicsRagdoll : public physics_test {
 protected:
  // The bones are placed in world space and parented afterwards, and they keep those heights.
  // Bodies come before joints because a joint is handed its neighbour's body.
  PhysicsRagdoll() {
    ground();
    hips = &object("Hips", vec3(0, 3, 0));
    spine = &object("Spine", vec3(0, 3.6f, 0));
    head = &object("Head", vec3(0, 4.2f, 0));
    spine->tf().set_parent(&hips->tf());
    head->tf().set_parent(&spine->tf());
    for (km::game_object* bone : {hips, spine, head}) {
      auto* c = bone->add_component<capsule_collider>();
      c->set_radius(0.15f);
      c->set_height(0.5f);
      // The bones start kinematic, so the chain stays in the hands of its transforms until
      // release().
      body(*bone, 5.0f).set_is_kinematic(true);
    }
    auto* neck = head->add_component<cone_twist_joint>();
    neck->set_connected_body(spine->get_component<rigid_body>());
    // This is halfway between the bones: the head at 4.2 less 0.3 gives 3.9, which is also 0.3
    // above the spine at 3.6.
    neck->set_anchor(vec3(0, -0.3f, 0));
    neck->set_axis(vec3(0, 1, 0));
    neck->set_swing_axis(vec3(1, 0, 0));
    auto* waist = spine->add_component<hinge_joint>();
    waist->set_connected_body(hips->get_component<rigid_body>());
    waist->set_anchor(vec3(0, -0.3f, 0));
    waist->set_limits(true, -40.0f, 40.0f);
  }
  // The bones are switched together, with no step in between, so no joint pulls a falling bone
  // against one still held.
  void release() {
    for (km::game_object* bone : {hips, spine, head}) bone->get_component<rigid_body>()->set_is_kinematic(false);
  }
  km::game_object* hips;
  km::game_object* spine;
  km::game_object* head;
};

TEST_F(PhysicsRagdoll, KinematicBonesFollowTheAnimationAndFallWhenReleased) {
  steps(20);
  EXPECT_NEAR(head->tf().position().y, 4.2f, 1e-4f) << "kinematic bones ignore gravity";
  // The animation moves the root; the bones' bodies go with it.
  hips->tf().set_position(vec3(2, 3, 0));
  steps(1);
  // Only the hips were moved; the head's body gets there through the parent chain, within one
  // step.
  EXPECT_NEAR(head->get_component<rigid_body>()->position().x, 2.0f, 1e-4f);
  // Without working joints the bones would fall separately and the distance checks further down
  // would mean nothing.
  ASSERT_TRUE(head->get_component<cone_twist_joint>()->in_world());
  ASSERT_TRUE(spine->get_component<hinge_joint>()->in_world());

  release();
  steps(25);
  // Half a second of free fall is about 1.2 m, so 0.5 m leaves room for the joints and the ground
  // to interfere.
  EXPECT_LT(hips->tf().position().y, 3.0f - 0.5f) << "falling";
  steps(200);
  for (km::game_object* bone : {hips, spine, head}) {
    SCOPED_TRACE(bone->name());
    EXPECT_LT(bone->tf().position().y, 1.0f) << "lying on the ground";
    EXPECT_GT(bone->tf().position().y, 0.0f);
  }
  // The joints held: neighbouring bones stayed about a bone length apart.
  EXPECT_NEAR(glm::distance(head->tf().position(), spine->tf().position()), 0.6f, 0.08f);
  // Bending shortens the distance between centres. A hinge bent by 40 degrees leaves 0.6 × cos 20°
  // = 0.56 m, still within the tolerance.
  EXPECT_NEAR(glm::distance(spine->tf().position(), hips->tf().position()), 0.6f, 0.08f);
  // The extra 3 degrees allow for a limit that gives slightly under load.
  EXPECT_LE(std::abs(spine->get_component<hinge_joint>()->angle()), 40.0f + 3.0f);

  // Made kinematic again, the bones hold still where they lie.
  for (km::game_object* bone : {hips, spine, head}) bone->get_component<rigid_body>()->set_is_kinematic(true);
  // The place is taken after the switch and before a step, so leftover velocity carrying a bone
  // onwards would show.
  const vec3 was = head->tf().position();
  steps(20);
  EXPECT_NEAR(glm::distance(head->tf().position(), was), 0.0f, 1e-4f);
}

class PhysicsRunTime : public physics_test {};

TEST_F(PhysicsRunTime, ADroppedGunGetsABodyAndAConvexColliderAndLands) {
  ground();
  km::game_object& soldier = object("Soldier", vec3(0, 1.5f, 0));
  km::game_object& gun = object("Gun", vec3(0.4f, 1.4f, 0.2f));
  // In the hand the gun has neither body nor collider; it simply follows its parent.
  gun.tf().set_parent(&soldier.tf());
  steps(5);
  // The soldier dies: the gun leaves the hand and falls.
  gun.tf().set_parent(nullptr);
  auto mesh = std::make_shared<collision_mesh>();
  // These are the eight corners of a box 0.1 × 0.2 × 0.8 m around the origin. There are no
  // triangles, so the collider is made convex before it receives the mesh.
  mesh->points = {{-0.05f, -0.1f, -0.4f}, {0.05f, -0.1f, -0.4f}, {-0.05f, 0.1f, -0.4f}, {0.05f, 0.1f, -0.4f},
                  {-0.05f, -0.1f, 0.4f},  {0.05f, -0.1f, 0.4f},  {-0.05f, 0.1f, 0.4f},  {0.05f, 0.1f, 0.4f}};
  auto* shape = gun.add_component<mesh_collider>();
  shape->set_convex(true);
  shape->set_mesh(mesh);
  body(gun, 3.5f);
  steps(150);
  // Resting on its 0.1 m side or its 0.2 m side, touching the ground with its real surface.
  const float y = gun.tf().position().y;
  // The height of the centre is half of whichever side stands upright. With 1 cm of tolerance, a
  // visible gap between the shape and the ground fails.
  EXPECT_TRUE(std::abs(y - 0.05f) < 0.01f || std::abs(y - 0.1f) < 0.01f) << y;
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
  // Removed again (picked up), it stops colliding at once.
  gun.get_component<rigid_body>()->set_enabled(false);
  // The body and the collider are switched off separately, and no step follows, so the ray below
  // must already pass through the gun.
  shape->set_enabled(false);
  km::ray_hit hit;
  ASSERT_TRUE(raycast(gun.tf().position() + vec3(0, 2, 0), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.object->name(), "Ground");
}

}  // namespace
}  // namespace km_test

namespace km_test {
namespace {

using namespace km::physics;
using km::vec3;

// Joints pinned to the world: a gate on a hinge with limits, a lamp on a cone-twist joint.
class PhysicsJoint : public physics_test {};

TEST_F(PhysicsJoint, JointsToTheWorldHoldTheirAnchorAndLimits) {
  km::game_object& gate = object("Gate", vec3(1, 2, 0));
  // The gate is 2 m wide with its centre at x = 1, which puts its left edge at x = 0.
  box(gate, vec3(2, 2, 0.1f));
  body(gate, 20.0f).set_use_gravity(false);
  auto* hinge = gate.add_component<hinge_joint>();
  hinge->set_anchor(vec3(-1, 0, 0));  // the gate's left edge, on the post at (0, 2, 0)
  hinge->set_axis(vec3(0, 1, 0));
  hinge->set_limits(true, -30.0f, 30.0f);

  km::game_object& lamp = object("Lamp", vec3(0, 4, 5));
  lamp.add_component<sphere_collider>()->set_radius(0.2f);
  body(lamp, 2.0f);
  auto* cord = lamp.add_component<cone_twist_joint>();
  cord->set_anchor(vec3(0, 1, 0));  // hung from a point 1 m above it
  cord->set_axis(vec3(0, -1, 0));
  cord->set_limits(10.0f, 45.0f, 45.0f);
  // The joints get two steps to enter the world before they are checked and loaded.
  steps(2);
  ASSERT_TRUE(hinge->in_world());
  ASSERT_TRUE(cord->in_world());

  // Shove both sideways.
  gate.get_component<rigid_body>()->add_force_at_position(vec3(0, 0, 60), vec3(2, 2, 0), force_mode::impulse);
  // 8 N·s on 2 kg is 4 m/s, enough to lift the lamp about 0.8 m. On a 1 m cord that would be a
  // swing of nearly 80 degrees, well past the 45 allowed.
  lamp.get_component<rigid_body>()->add_force(vec3(8, 0, 0), force_mode::impulse);
  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    steps(1);
    // The peak is kept because the gate may swing back from its limit, and the absolute value
    // because it may open either way.
    widest = std::max(widest, std::abs(hinge->angle()));
    // The anchors stay where they were pinned.
    EXPECT_LT(glm::distance(gate.tf().transform_point(vec3(-1, 0, 0)), vec3(0, 2, 0)), 0.05f);
    // The bound is one-sided: the lamp may not get further from its pin than the 1 m cord plus 5
    // cm.
    EXPECT_LT(glm::distance(lamp.tf().position(), vec3(0, 5, 5)), 1.05f);
  }
  EXPECT_GT(widest, 25.0f) << "the shove reached the limit";
  EXPECT_LT(widest, 34.0f) << "and the limit held";
  const vec3 hang = glm::normalize(lamp.tf().position() - vec3(0, 5, 5));
  // The negated y of the unit vector is the cosine of the angle from straight down, so a larger
  // value means a smaller swing. 50 degrees is the limit of 45 plus some give.
  EXPECT_GT(hang.y * -1.0f, std::cos(50.0f * km::deg_to_rad)) << "within its swing cone";
}

}  // namespace
}  // namespace km_test
