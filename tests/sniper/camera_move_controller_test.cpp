// The desktop test scene's keyboard-and-mouse camera: mouse look with its pitch limit, aiming
// on the right button (slower moves and turns, the blur after a delay), the test bullet on the
// left button (one at a time), the dropped bullets, the recharge flags and walking.
#include <gtest/gtest.h>

#include "../game_test.h"
#include "platform/animation/animation.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "sniper/camera_move_controller.h"

namespace km_test {
namespace {

using kestrelmoor::CameraMoveController;

// Drives the controller in the loaded "SniperView" scene with injected input events, then reads
// its fields, the scene's objects and the engine's time settings. Every test calls load() first,
// because mover_ is null until then. The helpers build one event each and pass it to send(), which
// injects it and runs a frame so that the game takes it in before the next event or check. The
// time settings belong to the engine, so the fixture puts them back when it is destroyed.
class CameraMove : public game_test {
 protected:
  CameraMove() : game_test(2) {
    // Saved here, before load(): the scene sets both steps to 0.03, and saving later would make
    // the destructor write the scene's values back.
    saved_fixed_ = e().time().fixed_delta_time;
    saved_max_ = e().time().maximum_delta_time;
  }
  ~CameraMove() override {
    e().time().fixed_delta_time = saved_fixed_;
    e().time().maximum_delta_time = saved_max_;
  }
  void load() {
    ASSERT_TRUE(session_->scenes()->load_now("SniperView"));
    frames(2);
    mover_ = e().find_object_of_type<CameraMoveController>();
    ASSERT_NE(mover_, nullptr);
  }
  void send(km::input::event ev) {
    session_->input()->inject(std::move(ev));
    frames(1);
  }
  void mouse_by(km::vec2 d) {
    km::input::event ev;
    ev.type = km::input::event::kind::pointer_move;
    // The absolute position and the delta carry the same step, so a reader of either sees the same
    // move.
    ev.position = session_->input()->mouse_position() + d;
    ev.delta = d;
    send(ev);
  }
  void button(int b, bool down) {
    km::input::event ev;
    ev.type = down ? km::input::event::kind::button_down : km::input::event::kind::button_up;
    ev.button = b;
    ev.position = session_->input()->mouse_position();
    send(ev);
    // A second frame on top of the one in send(): a press and release pair takes four frames.
    frames(1);
  }
  void key(std::string_view name, bool down) {
    km::input::event ev;
    ev.type = down ? km::input::event::kind::key_down : km::input::event::kind::key_up;
    ev.key = std::string(name);
    send(ev);
  }

  CameraMoveController* mover_ = nullptr;
  float saved_fixed_ = 0.02f;
  float saved_max_ = 1.0f / 3.0f;
};

TEST_F(CameraMove, StartsStillWithTheTestSceneTimingAndTheCursorLocked) {
  load();
  EXPECT_TRUE(mover_->stop);
  EXPECT_FLOAT_EQ(e().time().fixed_delta_time, 0.03f);
  EXPECT_FLOAT_EQ(e().time().maximum_delta_time, 0.03f);
  EXPECT_EQ(session_->input()->cursor().lock, km::input::cursor_lock::locked);
}

TEST_F(CameraMove, MouseTurnsTheViewButNeverPitchesPastSeventyDegrees) {
  load();
  mouse_by(km::vec2(40, 0));
  EXPECT_FALSE(mover_->stop);
  EXPECT_GT(mover_->pitch, 0.0f);
  // 200 steps of 10 push far past the limit. `yaw` holds the up-and-down angle here, as the
  // comparison with the x rotation below shows, while `pitch` grew with the sideways move above.
  for (int i = 0; i < 200; ++i) mouse_by(km::vec2(0, -10));
  EXPECT_LT(mover_->yaw, 70.0f);
  EXPECT_GT(mover_->yaw, 55.0f);
  EXPECT_NEAR(km::delta_angle(0.0f, mover_->tf().euler_angles().x), mover_->yaw, 0.01f);
}

TEST_F(CameraMove, AimingSlowsTheCameraAndBlursAfterADelay) {
  load();
  km::game_object* blur = e().find_by_name("DepthOfField");
  ASSERT_NE(blur, nullptr);
  // A press and release toggles aiming: it stays on after the button is up, and the next pair ends
  // it.
  button(1, true);
  button(1, false);
  EXPECT_TRUE(mover_->point);
  EXPECT_FLOAT_EQ(mover_->speed, 6.0f / 7.0f);
  EXPECT_FLOAT_EQ(mover_->speedH, 2.0f / 13.0f);
  EXPECT_TRUE(e().find("Player/Main Camera/Rif")->get_component<km::animator>()->get_bool("point"));
  // The blur is still off after half a second and on by 0.8 s, so its delay lies between the two.
  seconds(0.5f);
  EXPECT_FALSE(blur->active_self());
  seconds(0.3f);
  EXPECT_TRUE(blur->active_self());
  button(1, true);
  button(1, false);
  EXPECT_FALSE(mover_->point);
  EXPECT_FLOAT_EQ(mover_->speed, 6.0f);
  seconds(0.6f);
  EXPECT_FALSE(blur->active_self());
}

TEST_F(CameraMove, OneTestBulletAtATimeAndTheBulletsDropIntoTheEnvironment) {
  load();
  button(0, true);
  button(0, false);
  button(0, true);
  button(0, false);
  EXPECT_EQ(count_named("Bullet"), 1u);
  key("t", true);
  key("t", false);
  km::game_object* bullets = e().find_by_name("Bullets");
  ASSERT_NE(bullets, nullptr);
  EXPECT_EQ(bullets->parent(), e().find_by_name("Environment"));
  for (auto* body : bullets->get_components_in_children<km::physics::rigid_body>(true))
    EXPECT_FALSE(body->is_kinematic());
}

TEST_F(CameraMove, RechargeRaisesThePlayFlagForATenthOfASecond) {
  load();
  auto* rif = e().find("Player/Main Camera/Rif")->get_component<km::animator>();
  key("r", true);
  key("r", false);
  EXPECT_TRUE(rif->get_bool("play"));
  seconds(0.2f);
  EXPECT_FALSE(rif->get_bool("play"));
}

TEST_F(CameraMove, WalkingMovesThePlayersBodyAlongTheView) {
  load();
  km::game_object* player = e().find_by_name("Player");
  const km::vec3 start = player->tf().position();
  // No key_up is sent until the second is over, so the key counts as held throughout.
  key("w", true);
  seconds(1.0f);
  key("w", false);
  EXPECT_GT(player->tf().position().z - start.z, 2.0f);
}

}  // namespace
}  // namespace km_test
