// The character body: moves that stop at walls and slide along them, floors that make it
// grounded, ceilings, ledges it steps onto, and being pushed out of what it starts inside.
#include <string>

#include "physics_test_support.h"

namespace km_test {
namespace {

using namespace km::physics;
using km::vec3;

// A floor, a wall 3 m ahead (+Z), a low curb 3 m to the right (+X), a ceiling 1 m above the head.
class PhysicsCharacter : public physics_test {
 protected:
  PhysicsCharacter() {
    ground();
    wall("Wall", vec3(0, 2, 3.5f), vec3(10, 4, 1));
    wall("Curb", vec3(4, 0.1f, 0), vec3(2, 0.2f, 10));
    wall("Ceiling", vec3(-6, 3.5f, 0), vec3(4, 1, 4));
    km::game_object& o = object("Player", vec3(0, 1.0f, 0));
    player = o.add_component<character_body>();
  }
  vec3 at() const { return player->owner().tf().position(); }
  character_body* player;
};

TEST_F(PhysicsCharacter, MovesReportWhatTheyRunInto) {
  struct row {
    const char* what;
    vec3 start;
    vec3 motion;
    collision_flags flags;
    vec3 end;
    float tolerance;
  };
  const float skin = 0.08f;
  const row rows[] = {
      {"standing still on the floor", {0, 1, 0}, {0, -0.1f, 0}, collision_flags::below, {0, 1, 0}, 0.01f},
      {"walking in the open", {0, 1.1f, 0}, {1, 0, -1}, collision_flags::none, {1, 1.1f, -1}, 1e-3f},
      {"into the wall", {0, 1.1f, 0}, {0, 0, 5}, collision_flags::sides, {0, 1.1f, 3 - 0.5f - skin}, 0.02f},
      {"along the wall", {0, 1.1f, 2.4f}, {2, 0, 1}, collision_flags::sides, {2, 1.1f, 3 - 0.5f - skin}, 0.03f},
      {"head against the ceiling", {-6, 1.1f, 0}, {0, 2, 0}, collision_flags::above, {-6, 3 - 1 - skin, 0}, 0.02f},
      {"onto the curb",
       {1.5f, 1.0f, 0},
       {2, -0.05f, 0},
       collision_flags::sides | collision_flags::below,
       {3.5f, 1.2f + skin, 0},
       0.02f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    player->owner().tf().set_position(r.start);
    player->move(vec3(0, -0.001f, 0));  // settle: the curb case needs to stand on the floor
    player->owner().tf().set_position(r.start);
    const collision_flags got = player->move(r.motion);
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(r.flags));
    EXPECT_NEAR(at().x, r.end.x, r.tolerance);
    EXPECT_NEAR(at().y, r.end.y, r.tolerance);
    EXPECT_NEAR(at().z, r.end.z, r.tolerance);
  }
}

TEST_F(PhysicsCharacter, GravityDrivenWalkEndsGroundedOnTheCurb) {
  // A game loop's moves: small steps with gravity, straight at the curb.
  float fall = 0.0f;
  for (int i = 0; i < 120; ++i) {
    fall = player->is_grounded() ? -1.0f : fall - 9.81f * step;
    player->move(vec3(2.0f, fall, 0) * step);
  }
  EXPECT_TRUE(player->is_grounded());
  EXPECT_GT(at().x, 3.5f) << "over the curb";
  EXPECT_NEAR(at().y, 1.2f + player->skin_width(), 0.05f) << "standing on it";
}

TEST_F(PhysicsCharacter, StartingInsideAWallPushesOut) {
  player->owner().tf().set_position(vec3(0, 1.1f, 2.8f));  // 0.3 m into the wall
  player->move(vec3(0));
  EXPECT_LE(at().z, 3.0f - 0.5f + 1e-3f);
  // Rays hit the character like any collider.
  km::ray_hit hit;
  ASSERT_TRUE(raycast(at() + vec3(-5, 0, 0), vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.object->name(), "Player");
}

}  // namespace
}  // namespace km_test
