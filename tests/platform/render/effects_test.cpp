// Effects without a GPU: particles are born, move, age and die by their settings; a camera
// shake starts when enabled, moves the camera, and leaves it where it was; terrain heights.
#include <cmath>

#include "platform/effects/effects.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

// A fixed step of 1/60 s drives the particle and shake tests, so lifetimes and durations become
// frame counts: 0.5 s is 30 frames. Those tests set a component's fields or enabled state, step
// the fixture's engine through frames(), then read back billboards, counts or the camera's
// transform. The terrain test steps no frames and queries heights on its own engine.
constexpr float dt = 1.0f / 60.0f;

class RenderParticles : public render_fixture {
 protected:
  RenderParticles() {
    register_render_types();
    register_effect_types();
  }
  // Rate and speed are zeroed so that a test gets only the emission and motion it asks for. Both
  // are set after add_component, like the fields the tests change later.
  particle_emitter& emitter(const vec3& at = vec3(0), const vec3& euler_degrees = vec3(0)) {
    game_object& o = e.create_object("Emitter");
    o.tf().set_position(at);
    o.tf().set_euler_angles(euler_degrees);
    auto* p = o.add_component<particle_emitter>();
    p->rate = 0;
    p->speed = 0;
    return *p;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }
};

TEST_F(RenderParticles, BurstLivesItsLifetime) {
  particle_emitter& p = emitter();
  p.play_on_awake = false;
  p.burst = 25;
  p.lifetime = 0.5f;
  p.play();
  // The burst is born inside play() itself, before any frame has run.
  EXPECT_EQ(p.particle_count(), 25);
  frames(29);  // 0.483 s
  EXPECT_EQ(p.particle_count(), 25);
  // 31 frames make 0.517 s. Stepping two frames avoids judging the count at exactly 0.5 s, where
  // float rounding could decide it.
  frames(2);
  EXPECT_EQ(p.particle_count(), 0);
}

TEST_F(RenderParticles, RateEmitsSteadilyAndStopLetsThemFinish) {
  particle_emitter& p = emitter();
  p.rate = 30;  // one every other frame
  // Outlives the two seconds stepped here, so no death can hide a change in emission.
  p.lifetime = 10;
  p.duration = 100;
  p.play();
  frames(60);
  EXPECT_NEAR(p.particle_count(), 30, 1);
  p.stop();
  frames(60);
  EXPECT_NEAR(p.particle_count(), 30, 1);
  EXPECT_TRUE(p.is_alive());
  EXPECT_FALSE(p.is_playing());
}

TEST_F(RenderParticles, NonLoopingStopsAfterItsDuration) {
  particle_emitter& p = emitter();
  p.looping = false;
  p.rate = 60;
  // 0.25 s at 60 per second gives 15 particles; the remaining 45 frames must add none.
  p.duration = 0.25f;
  p.lifetime = 5;
  p.play();
  frames(60);
  EXPECT_FALSE(p.is_playing());
  EXPECT_NEAR(p.particle_count(), 15, 1);
}

TEST_F(RenderParticles, ColourSizeAndGravityOverLife) {
  particle_emitter& p = emitter({0, 10, 0});
  p.burst = 1;
  p.lifetime = 2;
  p.start_size = 1;
  p.end_size = 3;
  p.start_color = {1, 0, 0, 1};
  p.end_color = {0, 0, 1, 0};
  // Scales 9.81: one second of fall from y = 10 ends near 5.095. Stepping adds about 0.08 to the
  // fall, inside the 0.1 tolerance.
  p.gravity = 1;
  p.play();
  frames(60);  // one second: half the life
  ASSERT_EQ(p.billboards().size(), 1u);
  const billboard& b = p.billboards()[0];
  // Halfway from 1 to 3 is 2. One frame is 1/120 of the life, or about 2 colour steps of 255,
  // hence the tolerances.
  EXPECT_NEAR(b.size, 2.0f, 0.05f);
  EXPECT_NEAR(b.colour.r, 128, 3);
  EXPECT_NEAR(b.colour.b, 128, 3);
  // Fallen about g t^2 / 2 (semi-implicit steps fall a little more).
  EXPECT_NEAR(b.position.y, 10.0f - 0.5f * 9.81f, 0.1f);
}

TEST_F(RenderParticles, SpeedGoesAlongTheEmittersUpWithinTheCone) {
  particle_emitter& p = emitter({0, 0, 0}, {90, 0, 0});  // pitched down: its up is now +Z
  p.burst = 40;
  p.speed = 1;
  // Measured from the axis to the cone's edge, in degrees: the dot product below may not drop
  // under cos(10°), about 0.985.
  p.spread = 10;
  p.lifetime = 5;
  p.play();
  frames(60);
  for (const billboard& b : p.billboards()) {
    const vec3 d = normalized(b.position);
    EXPECT_GE(glm::dot(d, vec3(0, 0, 1)), std::cos(10.0f * deg_to_rad) - 1e-3f);
  }
}

TEST_F(RenderParticles, LocalSpaceParticlesFollowTheEmitter) {
  particle_emitter& world = emitter({0, 0, 0});
  particle_emitter& local = emitter({0, 0, 0});
  local.world_space = false;
  for (auto* p : {&world, &local}) {
    p->burst = 1;
    p->lifetime = 5;
    p->play();
  }
  // Both particles are born at the origin before the emitters move; with zero speed, only
  // world_space can separate them.
  frames(1);
  world.tf().set_position({5, 0, 0});
  local.tf().set_position({5, 0, 0});
  frames(1);
  EXPECT_NEAR(world.billboards()[0].position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(local.billboards()[0].position.x, 5.0f, 1e-4f);
}

using RenderCameraShake = RenderParticles;

TEST_F(RenderCameraShake, EnablingStartsAShortShakeThatPutsTheCameraBack) {
  camera& cam = make_camera("Main Camera", {1, 2, 3}, {10, 20, 0});
  const quat rest = cam.tf().rotation();
  auto* shake = cam.owner().add_component<camera_shake>();
  // Disabled before the first frame, so the rest pose can be compared exactly.
  shake->set_enabled(false);
  frames(5);
  EXPECT_EQ(cam.tf().position(), vec3(1, 2, 3));

  shake->set_enabled(true);  // a hit: the shake starts
  float moved = 0.0f;
  // Keeps the peak over ten frames (0.167 s), since a single frame's offset may be close to zero.
  for (int i = 0; i < 10; ++i) {
    frames(1);
    moved = std::max(moved, glm::length(cam.tf().position() - vec3(1, 2, 3)));
  }
  EXPECT_GT(moved, 0.01f);
  // An offset of up to magnitude on each axis is at most sqrt(3), about 1.732, times magnitude
  // long.
  EXPECT_LE(moved, shake->magnitude * 1.8f);
  frames(30);  // past 0.35 s
  EXPECT_FALSE(shake->enabled());
  EXPECT_TRUE(near3(cam.tf().position(), {1, 2, 3}, 1e-5f));
  EXPECT_TRUE(same_rotation(cam.tf().rotation(), rest, 1e-5f));
  shake->set_enabled(true);  // and again
  frames(3);
  EXPECT_TRUE(shake->enabled());
  EXPECT_GT(glm::length(cam.tf().position() - vec3(1, 2, 3)), 0.0f);
}

TEST_F(RenderCameraShake, AMoveByTheGameDuringTheShakeIsKept) {
  camera& cam = make_camera("Main Camera");
  auto* shake = cam.owner().add_component<camera_shake>();
  frames(3);
  // Ending the shake must not write back the starting pose, or the camera would return to the
  // origin.
  cam.tf().set_local_position({10, 0, 0});  // the kill cam jumps the camera mid-shake
  frames(40);
  EXPECT_TRUE(near3(cam.tf().position(), {10, 0, 0}, 0.2f));
  EXPECT_FALSE(shake->enabled());
}

TEST(RenderTerrain, HeightsFollowTheGroundAndTheFlatCentre) {
  engine e;
  register_render_types();
  game_object& o = e.create_object("Ground");
  // Heights are laid out from the object's corner, so -50 centres the 100-wide ground on the world
  // origin.
  o.tf().set_position({-50, 2, -50});
  auto* t = o.add_component<terrain>();
  t->size = {100, 10, 100};
  t->cells = 20;
  t->flat_radius = 0.2f;
  t->on_create();  // settings changed after creation: build again
  o.add_component<mesh_renderer>();
  EXPECT_NEAR(t->height_at(0, 0), 2.0f, 1e-4f);    // the level centre
  EXPECT_NEAR(t->height_at(500, 0), 2.0f, 1e-4f);  // outside: the object's height
  bool hills = false;
  // Samples 15 points near one edge, away from the level centre; one rising over 1 above the base
  // is enough.
  for (float x = -49; x < 50; x += 7) hills = hills || t->height_at(x, -45) > 3.0f;
  EXPECT_TRUE(hills);
  // The mesh's vertices agree with height_at at the grid corners.
  ASSERT_TRUE(t->built_mesh());
  const auto& v = t->built_mesh()->vertices().front();
  // Vertices are local to the object, so its position is added to compare in world space.
  EXPECT_NEAR(t->height_at(v.position.x - 50, v.position.z - 50), v.position.y + 2.0f, 1e-3f);
  EXPECT_EQ(o.get_component<mesh_renderer>()->drawn_mesh(), t->built_mesh());
}

}  // namespace
}  // namespace km::render_test
