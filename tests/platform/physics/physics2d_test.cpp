// 2D physics: a menu list's items as bodies and box colliders in screen pixels, gravity off and
// on, bodies taken away and given back at run time, and point and ray queries at a screen point.
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/physics2d/physics2d.h"

namespace km_test {
namespace {

using namespace km::physics2d;
using km::vec2;
using km::vec3;

class Physics2d : public ::testing::Test {
 protected:
  Physics2d() { km::physics2d::register_types(); }
  static constexpr float step = 0.02f;
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.frame(step);
  }
  // A 200 x 60 px item at (x, y) on the screen.
  km::game_object& item(const std::string& name, vec2 at, bool with_body = true) {
    km::game_object& o = e.create_object(name);
    o.tf().set_position(vec3(at, 0));
    o.add_component<box_collider_2d>()->set_size(vec2(200, 60));
    if (with_body) o.add_component<rigid_body_2d>();
    return o;
  }
  std::string at_point(vec2 p, std::uint32_t mask = km::layers::default_raycast_mask, bool triggers = true) {
    collider_2d* c = overlap_point(p, mask, triggers);
    return c ? c->owner().name() : "";
  }

  physics_log log_;
  km::engine e;
  physics2d_system world{e};
};

TEST_F(Physics2d, GravityIsInScreenUnitsAndCanBeSwitchedOff) {
  EXPECT_EQ(world.gravity(), vec2(0, -981));
  km::game_object& a = item("Item", vec2(400, 600));
  steps(50);
  EXPECT_NEAR(a.tf().position().y, 600.0f - 0.5f * 981.0f, 25.0f) << "a second of falling, in pixels";
  world.set_gravity(vec2(0));
  a.get_component<rigid_body_2d>()->set_velocity(vec2(0));
  const float y = a.tf().position().y;
  steps(50);
  EXPECT_NEAR(a.tf().position().y, y, 1e-3f);
  EXPECT_EQ(a.tf().position().z, 0.0f) << "Z is left alone";
}

TEST_F(Physics2d, ItemsStackOnAStaticFloorAndKeepTheirOwnSpace) {
  world.set_gravity(vec2(0, -981));
  km::game_object& floor = e.create_object("Floor");
  floor.tf().set_position(vec3(400, 0, 0));
  floor.add_component<box_collider_2d>()->set_size(vec2(800, 40));
  km::game_object& low = item("Low", vec2(400, 100));
  km::game_object& high = item("High", vec2(400, 200));
  steps(150);
  EXPECT_NEAR(low.tf().position().y, 20 + 30, 2.0f);
  EXPECT_NEAR(high.tf().position().y, 20 + 60 + 30, 3.0f);
}

TEST_F(Physics2d, PointAndRayQueriesFindItemsAtScreenPoints) {
  world.set_gravity(vec2(0));
  item("Play", vec2(400, 500));
  item("Shop", vec2(400, 400));
  km::game_object& hidden = item("Hidden", vec2(400, 300));
  hidden.set_layer(2);
  km::game_object& hint = item("Hint", vec2(800, 500), false);
  hint.get_component<box_collider_2d>()->set_is_trigger(true);
  struct row {
    vec2 p;
    std::uint32_t mask;
    bool triggers;
    const char* found;
  };
  const std::uint32_t def = km::layers::default_raycast_mask;
  const row rows[] = {
      {{400, 500}, def, true, "Play"}, {{499, 529}, def, true, "Play"}, {{501, 500}, def, true, ""},
      {{300, 410}, def, true, "Shop"}, {{400, 300}, def, true, ""},     {{400, 300}, ~0u, true, "Hidden"},
      {{800, 500}, def, true, "Hint"}, {{800, 500}, def, false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(fmt::format("({}, {})", r.p.x, r.p.y));
    EXPECT_EQ(at_point(r.p, r.mask, r.triggers), r.found);
  }
  // A ray from the top of the screen downwards meets Play first, 70 px down.
  hit_2d h = raycast(vec2(400, 600), vec2(0, -1));
  ASSERT_TRUE(h);
  EXPECT_EQ(h.object->name(), "Play");
  EXPECT_NEAR(h.distance, 70.0f, 0.5f);
  EXPECT_NEAR(h.point.y, 530.0f, 0.5f);
  EXPECT_NEAR(h.normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(raycast(vec2(100, 600), vec2(0, -1)));
}

TEST_F(Physics2d, BodiesAndCollidersComeAndGoAtRunTime) {
  world.set_gravity(vec2(0, -981));
  km::game_object& a = item("Card", vec2(400, 500));
  // Without its body it stays where it is and still answers point queries (a static collider).
  a.get_component<rigid_body_2d>()->set_enabled(false);
  steps(25);
  EXPECT_EQ(a.tf().position().y, 500.0f);
  EXPECT_EQ(at_point(vec2(400, 500)), "Card");
  // The body back, it falls; the collider gone, nothing is found there.
  a.get_component<rigid_body_2d>()->set_enabled(true);
  steps(25);
  EXPECT_LT(a.tf().position().y, 450.0f);
  e.destroy(*a.get_component<box_collider_2d>());
  steps(1);
  EXPECT_EQ(at_point(vec2(a.tf().position().x, a.tf().position().y)), "");
  // A collider added at run time to a moved object is found where the object is now.
  a.tf().set_position(vec3(100, 100, 0));
  a.add_component<box_collider_2d>()->set_size(vec2(50, 50));
  world.set_gravity(vec2(0));
  a.get_component<rigid_body_2d>()->set_velocity(vec2(0));
  EXPECT_EQ(at_point(vec2(120, 120)), "Card");
  EXPECT_EQ(world.body_count(), 1u);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(Physics2d, StaticCollidersFollowTheirTransforms) {
  km::game_object& bar = item("Bar", vec2(0, 0), false);
  steps(1);
  bar.tf().set_position(vec3(1000, 1000, 0));
  steps(1);
  EXPECT_EQ(at_point(vec2(0, 0)), "");
  EXPECT_EQ(at_point(vec2(1000, 1000)), "Bar");
}

}  // namespace
}  // namespace km_test
