/*
 * Checks that a throw gives a rigid body a single push, either by itself at the start or on
 * request, and reports an error when there is no body.
 */
#include "opponents/tvx_throw.h"

#include "opponents_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXThrow;

TEST(tvx_throw, pushes_once_as_a_force_at_start_or_when_asked) {
  struct row {
    bool at_start;
    bool asked;
    float vertical_speed;  // after the first physics step: force / mass × step
  };
  for (const row r :
       {row{true, false, 30.0f / 2.0f * 0.02f}, row{false, false, 0.0f}, row{false, true, 30.0f / 2.0f * 0.02f}}) {
    SCOPED_TRACE(::testing::Message() << r.at_start << r.asked);
    km::engine e;
    km::physics::physics_system world(e);
    // Without gravity the push is the only source of vertical speed, so the expected value is
    // exactly 30 / 2 * 0.02 = 0.3. An impulse of the same power would give 15.
    world.set_gravity(km::vec3(0.0f));
    km::game_object& o = e.create_object("Grenade");
    o.add_component<km::physics::sphere_collider>();
    auto* body = o.add_component<km::physics::rigid_body>();
    body->set_mass(2.0f);
    auto* t = o.add_component<TVXThrow>();
    t->throwPower = km::vec3(0, 30, 0);
    t->throwAtStart = r.at_start;
    // Asked before the first frame, so the push has to last until the first physics step.
    if (r.asked) t->Throw();
    e.frame(0.02f);
    EXPECT_NEAR(body->velocity().y, r.vertical_speed, 1e-4f);
    e.frame(0.02f);
    EXPECT_NEAR(body->velocity().y, r.vertical_speed, 1e-4f) << "one step's push, not a lasting one";
  }
}

TEST(tvx_throw, without_a_body_it_names_the_object) {
  log_capture logs;
  km::engine e;
  km::game_object& o = e.create_object("Pebble");
  o.add_component<TVXThrow>()->Throw();
  EXPECT_TRUE(logs.has_error_with({"Pebble"}));
}

}  // namespace
}  // namespace km_test
