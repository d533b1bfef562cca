// Bad input: sizes, masses and meshes that make no sense, non-finite forces and placements, and
// steps that blow up. Each gives one clear error naming the object, never a crash or a NaN.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace km_test {
namespace {

using namespace km::physics;
using km::vec3;

class PhysicsFault : public physics_test {
 protected:
  // Each component is tested, since a single NaN or infinity makes a vector unusable.
  static bool finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(PhysicsFault, NegativeSizesAreReportedAndTakenAsTheirSize) {
  km::game_object& crate = object("Crate", vec3(0, 0, 5));
  // Taken as 2 m, the box centred at z = 5 has its near face at z = 4, the distance the ray must
  // report.
  box(crate, vec3(-2, 2, -2));
  km::game_object& ball = object("Ball", vec3(0, 0, -5));
  ball.add_component<sphere_collider>()->set_radius(-1.0f);
  km::ray_hit hit;
  // No step runs before the ray, so the colliders must be found as soon as they are set up.
  ASSERT_TRUE(raycast(vec3(0), vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "a 2 m box";
  ASSERT_TRUE(raycast(vec3(0), vec3(0, 0, -1), hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "a 1 m radius ball";
  EXPECT_TRUE(log_.has_error_with({"box_collider", "\"Crate\"", "negative size"}));
  EXPECT_TRUE(log_.has_error_with({"sphere_collider", "\"Ball\"", "negative radius"}));
}

TEST_F(PhysicsFault, MassesThatAreNotPositiveAndFiniteAreRefused) {
  const float bad[] = {-1.0f, 0.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
  km::game_object& o = object("Tank", vec3(0));
  rigid_body& rb = body(o, 40.0f);
  for (float m : bad) {
    SCOPED_TRACE(m);
    // The log is emptied for each value, so an error from the value before cannot satisfy the
    // check.
    log_.reset();
    rb.set_mass(m);
    // Exact equality is meant: a refused mass leaves the stored one untouched.
    EXPECT_EQ(rb.mass(), 40.0f);
    EXPECT_TRUE(log_.has_error_with({"\"Tank\"", "mass"}));
  }
  // The body still behaves as 40 kg.
  rb.set_use_gravity(false);
  // 40 N·s on 40 kg gives 1 m/s, which shows that the simulation kept the old mass too, not just
  // the getter.
  rb.add_force(vec3(40, 0, 0), force_mode::impulse);
  steps(1);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsFault, MeshesThatDoNotMakeTheirShapeAreReported) {
  struct row {
    const char* what;
    bool convex;
    std::vector<vec3> points;
    std::vector<std::uint32_t> triangles;
    std::vector<std::string> error;  // parts of the one error line
    bool in_world;                   // still hit by a ray through its middle
  };
  const std::vector<vec3> cube = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
  std::vector<vec3> dented = cube;
  // The extra point makes nine, which is where the "1 of its 9 points" in the expected error comes
  // from.
  dented.push_back({0, 0, -0.2f});  // well inside the cube: not a convex point set
  // An error does not always cost the shape: the dented cube is reported and still works. The cube
  // has points 0 to 7, so index 9 is out of range, and four indices leave one over after a
  // triangle.
  const row rows[] = {
      {"a cube is convex", true, cube, {}, {}, true},
      {"a point inside", true, dented, {}, {"\"Rock\"", "not convex", "1 of its 9 points"}, true},
      {"too few points", true, {{0, 0, 0}, {1, 0, 0}}, {}, {"\"Rock\"", "2 points"}, false},
      {"an index past the points", false, cube, {0, 1, 9}, {"\"Rock\"", "index 9"}, false},
      {"not whole triangles", false, cube, {0, 1, 2, 3}, {"\"Rock\"", "multiple of 3"}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    log_.reset();
    km::game_object& rock = object("Rock", vec3(0, 0, 5));
    auto mesh = std::make_shared<collision_mesh>();
    mesh->points = r.points;
    mesh->triangles = r.triangles;
    auto* c = rock.add_component<mesh_collider>();
    // The kind of shape is set before the mesh arrives, so the points are judged once, as what
    // they are meant to be.
    c->set_convex(r.convex);
    c->set_mesh(mesh);
    km::ray_hit hit;
    EXPECT_EQ(raycast(vec3(0), vec3(0, 0, 1), hit), r.in_world);
    const auto errors = log_.errors();
    if (r.error.empty()) {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      // One mistake must give exactly one error. Stopping here also protects the index below from
      // an empty list.
      ASSERT_EQ(errors.size(), 1u);
      for (const auto& part : r.error) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
    }
    // The next rock stands in the same place, and a leftover one would answer its ray.
    e.destroy(rock);
    steps(1);
  }
}

TEST_F(PhysicsFault, NonFiniteInputsChangeNothing) {
  km::game_object& o = object("Crate", vec3(1, 2, 3));
  box(o);
  rigid_body& rb = body(o);
  rb.set_use_gravity(false);
  const float nan = std::nanf("");
  rb.add_force(vec3(nan, 0, 0));
  rb.set_velocity(vec3(0, nan, 0));
  rb.add_torque(vec3(0, 0, nan), force_mode::impulse);
  rb.add_explosion_force(nan, vec3(0), 5.0f);
  // Four bad calls, four errors: each is refused by itself. The ray comes after the count, so it
  // plays no part in it.
  EXPECT_EQ(log_.errors().size(), 4u);
  km::ray_hit hit;
  EXPECT_FALSE(raycast(vec3(nan), vec3(0, 0, 1), hit));
  steps(5);
  // With gravity off and the bad inputs dropped, nothing moves the crate, so exact equality holds
  // even after five steps.
  EXPECT_EQ(o.tf().position(), vec3(1, 2, 3));
  EXPECT_EQ(rb.velocity(), vec3(0));
}

TEST_F(PhysicsFault, AStepThatBlowsUpPutsTheBodyBackAtItsLastGoodPlacement) {
  ground();
  km::game_object& o = object("Rocket", vec3(0, 3, 0));
  box(o);
  rigid_body& rb = body(o);
  // These steps give the body good placements to go back to.
  steps(10);
  const vec3 before = o.tf().position();
  log_.reset();
  // Two pushes near the float limit: the velocity overflows to infinity.
  rb.add_force(vec3(0, 3e38f, 3e38f), force_mode::velocity_change);
  // Each push is finite by itself and passes as input. Their sum, 6e38, is beyond the largest
  // float of about 3.4e38, so the overflow arises only as they add up.
  rb.add_force(vec3(0, 3e38f, 3e38f), force_mode::velocity_change);
  steps(3);
  EXPECT_TRUE(log_.has_error_with({"\"Rocket\"", "non-finite", "last good placement"}))
      << ::testing::PrintToString(log_.errors());
  EXPECT_TRUE(finite(o.tf().position()));
  // The body may resume falling in what remains of the three steps, so it need not be exactly
  // where it was.
  EXPECT_NEAR(glm::distance(o.tf().position(), before), 0.0f, 0.5f);
  EXPECT_TRUE(finite(rb.velocity()));
  // And it carries on as a body afterwards.
  steps(100);
  // Half the height of its 1 m box: it has fallen and come to rest like an ordinary body.
  EXPECT_NEAR(o.tf().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFault, ANonFinitePlacementGivenByGameCodeIsUndone) {
  km::game_object& o = object("Crate", vec3(0, 5, 0));
  box(o);
  body(o).set_use_gravity(false);
  km::game_object& post = wall("Post", vec3(4, 0, 0));
  // Both objects need one step at a finite placement, so that there is something to restore.
  steps(1);
  o.tf().set_position(vec3(std::nanf(""), 0, 0));
  // The post has no rigid body, so this covers a fixed collider as well, with infinity in place of
  // NaN.
  post.tf().set_position(vec3(0, std::numeric_limits<float>::infinity(), 0));
  steps(1);
  // The restored values must match exactly, since nothing else moves either object.
  EXPECT_EQ(o.tf().position(), vec3(0, 5, 0));
  EXPECT_EQ(post.tf().position(), vec3(4, 0, 0));
  EXPECT_TRUE(log_.has_error_with({"\"Crate\"", "non-finite"}));
  EXPECT_TRUE(log_.has_error_with({"\"Post\"", "non-finite"}));
}

TEST_F(PhysicsFault, AJointWithoutABodyOfItsOwnSaysSoOnce) {
  km::game_object& hinge = object("Gate", vec3(0));
  auto* j = hinge.add_component<hinge_joint>();
  steps(5);
  // A new body could make waiting joints try again, and the gate's joint must not report a second
  // time when that happens.
  body(object("Other", vec3(3, 0, 0)));  // other bodies coming and going do not repeat it
  steps(5);
  EXPECT_FALSE(j->in_world());
  int gate_lines = 0;
  // The comparison counts as 0 or 1, so the sum is the number of errors that name the gate.
  for (const auto& err : log_.errors()) gate_lines += err.find("\"Gate\"") != std::string::npos;
  EXPECT_EQ(gate_lines, 1);
}

TEST_F(PhysicsFault, ComponentsWithoutAWorldSayHowToGetOne) {
  // This engine is separate from the fixture's own, so the component added to it finds no physics
  // world.
  km::engine bare;  // no physics_system
  km::game_object& o = bare.create_object("Lonely");
  o.add_component<box_collider>();
  // No step has run, so the error has to come from adding the component.
  EXPECT_TRUE(log_.has_error_with({"\"Lonely\"", "physics_system"}));
  km::ray_hit hit;
  EXPECT_FALSE(raycast(vec3(0, 0, -5), vec3(0, 0, 1), hit));
}

}  // namespace
}  // namespace km_test
