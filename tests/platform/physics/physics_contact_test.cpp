// Contacts: triggers entered and left once, collisions with the other collider and the point,
// both sides told, exits when a collider goes away (also from inside a handler), the layer
// collision matrix.
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace km_test {
namespace {

using namespace km::physics;
using km::vec3;
using lines = std::vector<std::string>;

// A trigger zone 2 m wide at the origin; a ball (0.25 m radius, no gravity) flies at it.
class PhysicsTrigger : public physics_test {
 protected:
  // The zone is a reference member, so it has to be bound here in the initializer list. Its box
  // reaches 1 m from the origin each way.
  PhysicsTrigger() : zone(wall("Zone", vec3(0), vec3(2.0f), 0, true)) {
    zone_probe = zone.add_component<contact_probe>();
  }

  // Each call points ball_probe at the newest ball, so the probe of an earlier one is no longer
  // reachable through it, and it dangles once that ball is destroyed.
  km::game_object& ball_at(vec3 p, vec3 velocity) {
    km::game_object& b = object("Ball", p);
    b.add_component<sphere_collider>()->set_radius(0.25f);
    auto& rb = body(b);
    rb.set_use_gravity(false);
    rb.set_velocity(velocity);
    ball_probe = b.add_component<contact_probe>();
    return b;
  }

  km::game_object& zone;
  contact_probe* zone_probe = nullptr;
  contact_probe* ball_probe = nullptr;
};

TEST_F(PhysicsTrigger, EachCrossingIsOneEnterAndOneExitOnBothSides) {
  struct row {
    const char* what;
    vec3 start;
    vec3 velocity;
    int stop_after;  // steps before the ball is braked to rest; 0 for never
    int steps;
    lines zone_saw;
  };
  // At 0.02 s a step, 6 m/s for 75 steps carries the ball 9 m, from x = -3 to 6 and out the far
  // side. 3 m/s for 50 steps ends at x = 0, inside. The ball passing beside has its lowest point
  // at 1.5 - 0.25 = 1.25, above the zone's top at 1.
  const row rows[] = {
      {"flies through", {-3, 0, 0}, {6, 0, 0}, 0, 75, {"enter Ball", "exit Ball"}},
      {"stops inside", {-3, 0, 0}, {3, 0, 0}, 50, 100, {"enter Ball"}},
      {"passes beside", {-3, 1.5f, 0}, {6, 0, 0}, 0, 75, {}},
      {"starts inside and leaves", {0, 0, 0}, {0, 4, 0}, 0, 50, {"enter Ball", "exit Ball"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one zone, so its record must be emptied before each ball.
    zone_probe->seen.clear();
    km::game_object& ball = ball_at(r.start, r.velocity);
    for (int i = 1; i <= r.steps; ++i) {
      steps(1);
      // The count starts at 1, so a stop_after of 0 never matches and the ball flies on.
      if (i == r.stop_after) ball.get_component<rigid_body>()->set_velocity(vec3(0));
    }
    // Comparing the whole list catches a repeated enter and a wrong order as well as a missing
    // event.
    EXPECT_EQ(zone_probe->seen, r.zone_saw);
    lines ball_saw;
    // The ball must see the same events with the other name: "enter Ball" turns into "enter Zone".
    for (const auto& s : r.zone_saw) ball_saw.push_back(s.substr(0, s.find(' ')) + " Zone");
    EXPECT_EQ(ball_probe->seen, ball_saw);
    // A ball still inside leaves the zone here, after the checks. Whatever that records is cleared
    // at the start of the next row.
    e.destroy(ball);
    steps(1);
  }
}

TEST_F(PhysicsTrigger, AColliderThatGoesAwayInsideLeavesWithOneExit) {
  struct row {
    const char* what;
    std::function<void(km::game_object& ball)> go;
  };
  const row rows[] = {
      {"object deactivated", [](km::game_object& b) { b.set_active(false); }},
      {"object destroyed", [this](km::game_object& b) { e.destroy(b); }},
      {"collider disabled", [](km::game_object& b) { b.get_component<sphere_collider>()->set_enabled(false); }},
      {"collider destroyed", [this](km::game_object& b) { e.destroy(*b.get_component<sphere_collider>()); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    zone_probe->seen.clear();
    km::game_object& ball = ball_at(vec3(0), vec3(0));
    // Some rows destroy the ball and others leave it in place, so this reference tells afterwards
    // whether there is still something to clean up.
    km::ref<km::game_object> alive(ball);
    steps(2);
    // The ball has to be inside first, or there would be no exit to wait for.
    ASSERT_EQ(zone_probe->seen, lines{"enter Ball"});
    // The exit names the collider while it still exists.
    std::string named;
    // The handler captures a local of this loop pass by reference, so it must be taken off the
    // probe before the pass ends.
    zone_probe->act = [&named](contact_probe&, const std::string& what, collider* other) {
      if (what == "exit") named = other ? other->owner().name() : "null";
    };
    r.go(ball);
    // One exit is expected early; the remaining steps would bring out a second one.
    steps(5);
    zone_probe->act = nullptr;
    EXPECT_EQ(zone_probe->seen, (lines{"enter Ball", "exit Ball"}));
    EXPECT_EQ(named, "Ball");
    if (alive) e.destroy(*alive);
    steps(1);
  }
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(PhysicsTrigger, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
  // Three balls enter at once; the zone's handler deactivates the first and destroys the rest.
  std::vector<km::ref<km::game_object>> balls;
  for (int i = 0; i < 3; ++i) {
    // The balls start at z = -0.6, 0 and 0.6. With a radius of 0.25 they stay 0.1 m apart, and
    // sharing the same x they reach the zone in the same step.
    km::game_object& b = ball_at(vec3(-1.5f, 0, static_cast<float>(i) * 0.6f - 0.6f), vec3(3, 0, 0));
    b.set_name(fmt::format("Ball{}", i));
    balls.emplace_back(b);
  }
  // The handler changes the very objects whose contacts are being reported, while other balls of
  // the same step are still to be told.
  zone_probe->act = [&](contact_probe&, const std::string& what, collider* other) {
    if (what != "enter" || !other) return;
    if (other->owner().name() == "Ball0")
      other->owner().set_active(false);
    else
      e.destroy(other->owner());
  };
  steps(30);
  zone_probe->act = nullptr;
  EXPECT_EQ(zone_probe->count("enter"), 3);
  // Deactivating and destroying both have to end the contact with an exit, although no ball flew
  // out by itself.
  EXPECT_EQ(zone_probe->count("exit"), 3);
  steps(30);
  EXPECT_EQ(zone_probe->count("exit"), 3) << "each leaves once";
  EXPECT_TRUE(balls[0]) << "deactivated, still there";
  EXPECT_FALSE(balls[1]);
  EXPECT_FALSE(balls[2]);
}

class PhysicsCollision : public physics_test {};

TEST_F(PhysicsCollision, EnterCarriesTheOtherColliderAndTheContactPointToBothSides) {
  km::game_object& floor = ground();
  floor.set_tag("sand");
  auto* floor_probe = floor.add_component<contact_probe>();
  km::game_object& crate = object("Crate", vec3(2, 3, 1));
  box(crate);
  body(crate, 5.0f);
  auto* crate_probe = crate.add_component<contact_probe>();
  // The 2.5 m drop takes about 0.7 s of these 3 s. Bounces or jitter while settling must not add
  // further events.
  steps(150);  // falls, lands, settles
  EXPECT_EQ(crate_probe->seen, lines{"hit Ground"});
  EXPECT_EQ(floor_probe->seen, lines{"hit Crate"});
  // This guards the index below: with no recorded hit the test stops here.
  ASSERT_EQ(crate_probe->hits.size(), 1u);
  const km::ray_hit& h = crate_probe->hits[0];
  EXPECT_NEAR(h.point.y, 0.0f, 0.1f) << "between the surfaces, which overlap by what one step of falling took";
  EXPECT_GT(h.distance, 0.0f) << "the penetration depth";
  // The point may lie anywhere under the crate, so it may be half its 1 m width from the centre,
  // plus a little.
  EXPECT_NEAR(h.point.x, 2.0f, 0.55f);
  // The same contact is told with opposite normals: up for the crate, down for the floor.
  EXPECT_NEAR(h.normal.y, 1.0f, 1e-3f) << "towards the receiver";
  EXPECT_EQ(h.object->name(), "Ground");
  EXPECT_TRUE(h.object->compare_tag("sand")) << "footstep sounds look at the other side's tag";
  EXPECT_NEAR(floor_probe->hits[0].normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(crate.tf().position().y, 0.5f, 0.02f);

  // Lifting it off ends the contact once.
  crate.get_component<rigid_body>()->set_velocity(vec3(0, 5, 0));
  // At 5 m/s the crate is about 0.8 m up after 0.2 s and still rising, so it cannot have landed
  // for a second hit.
  steps(10);
  EXPECT_EQ(crate_probe->seen, (lines{"hit Ground", "part Ground"}));
  EXPECT_EQ(floor_probe->seen, (lines{"hit Crate", "part Crate"}));
}

TEST_F(PhysicsCollision, AChildColliderReportsToItsBodysObjectToo) {
  ground();
  km::game_object& car = object("Car", vec3(0, 2, 0));
  km::game_object& wheel = object("Wheel", vec3(0, 1.5f, 0));
  wheel.tf().set_parent(&car.tf());
  box(car, vec3(2, 0.5f, 1));
  // The wheel's lowest point is at 1.5 - 0.4 = 1.1 m and the car's box ends at 1.75 m, so the
  // wheel alone meets the ground.
  wheel.add_component<sphere_collider>()->set_radius(0.4f);
  body(car, 100.0f);
  auto* car_probe = car.add_component<contact_probe>();
  auto* wheel_probe = wheel.add_component<contact_probe>();
  steps(100);
  EXPECT_EQ(wheel_probe->seen, lines{"hit Ground"});
  EXPECT_EQ(car_probe->seen, lines{"hit Ground"}) << "the wheel's contact, told to the body's object";
  // The wheel has no body of its own; its collider belongs to the one on its parent.
  EXPECT_EQ(wheel.get_component<sphere_collider>()->attached_rigid_body(), car.get_component<rigid_body>());
  EXPECT_NEAR(wheel.tf().position().y, 0.4f, 0.03f) << "the wheel rests on the ground";
}

TEST_F(PhysicsCollision, LayersTheMatrixKeepsApartPassThroughEachOther) {
  constexpr int debris = 12, floor_layer = 13;
  ground(floor_layer);
  phys.set_layers_collide(debris, floor_layer, false);
  // The pair is asked for in the opposite order to how it was set, since the matrix has to be
  // symmetric.
  EXPECT_FALSE(phys.layers_collide(floor_layer, debris));
  km::game_object& chip = object("Chip", vec3(0, 2, 0), debris);
  box(chip, vec3(0.2f));
  body(chip);
  // The stone is the control: same size and height, but on the default layer, so it must land.
  km::game_object& stone = object("Stone", vec3(1, 2, 0));
  box(stone, vec3(0.2f));
  body(stone);
  steps(100);
  EXPECT_LT(chip.tf().position().y, -5.0f) << "fell through";
  EXPECT_NEAR(stone.tf().position().y, 0.1f, 0.02f) << "landed";
  // Moving it to a layer that collides makes it land after all.
  chip.tf().set_position(vec3(0, 2, 0));
  // A teleport keeps the velocity, and after two seconds of falling that is nearly 20 m/s
  // downwards.
  chip.get_component<rigid_body>()->set_velocity(vec3(0));
  // The layer changes on a collider already in the world, which must take up the new layer's
  // rules.
  chip.set_layer(0);
  steps(100);
  EXPECT_NEAR(chip.tf().position().y, 0.1f, 0.02f);
}

}  // namespace
}  // namespace km_test
