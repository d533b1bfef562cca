// The first-person camera motor: the kick that fades by a twentieth a frame, the roll that eases
// in and fades, the sway scaled by a breath that follows its target, hiding the weapon model
// without waking what was already off, and the movement it measures on its pivot.
#include <gtest/gtest.h>

#include <cmath>

#include "../../game_test.h"
#include "platform/motor/camera_motor.h"
#include "platform/render/mesh_renderer.h"

namespace km_test {
namespace {

class CameraMotor : public game_test {
 protected:
  CameraMotor() : game_test(3) {
    pivot_ = &object("Pivot");
    km::game_object& cam = child("Camera", *pivot_);
    motor_ = cam.add_component<km::camera_motor>();
    frames(1);
  }
  // The pitch the motor gives its camera, degrees, up positive.
  float pitch_up() const { return -km::delta_angle(0.0f, motor_->tf().local_euler_angles().x); }
  float roll() const { return km::delta_angle(0.0f, motor_->tf().local_euler_angles().z); }

  km::game_object* pivot_ = nullptr;
  km::camera_motor* motor_ = nullptr;
};

TEST_F(CameraMotor, KickLiftsTheViewAndLosesATwentiethEveryFrame) {
  motor_->stunY = 10.0f;
  frames(1);
  EXPECT_NEAR(pitch_up(), 10.0f * motor_->kick_degrees, 1e-3f);
  EXPECT_NEAR(motor_->stunY, 9.5f, 1e-5f);
  frames(1);
  EXPECT_NEAR(motor_->stunY, 9.025f, 1e-4f);
  frames(300);
  EXPECT_EQ(motor_->stunY, 0.0f);  // settled exactly, not a creeping remainder
  EXPECT_NEAR(pitch_up(), 0.0f, 1e-4f);
}

TEST_F(CameraMotor, RunawayOrBrokenDrivingValuesAreClippedNotKept) {
  motor_->stunY = 1e9f;
  frames(1);
  EXPECT_LE(motor_->stunY, motor_->max_kick);
  motor_->stunY = std::nanf("");
  motor_->roll_offset = km::vec3(std::nanf(""), 0.0f, 0.0f);
  motor_->breath_hold = INFINITY;
  frames(1);
  EXPECT_EQ(motor_->stunY, 0.0f);
  EXPECT_TRUE(std::isfinite(motor_->tf().local_euler_angles().x));
  EXPECT_FLOAT_EQ(motor_->breath_hold, 1.0f);
}

TEST_F(CameraMotor, RollEasesTowardItsOffsetWhileTheOffsetFades) {
  motor_->roll_offset = km::vec3(0, 0, 20);
  frames(3);
  const float leaning = roll();
  EXPECT_GT(leaning, 5.0f);
  EXPECT_LT(motor_->roll_offset.z, 20.0f);
  frames(240);
  EXPECT_NEAR(roll(), 0.0f, 0.05f);
  EXPECT_EQ(motor_->roll_offset.z, 0.0f);
}

TEST_F(CameraMotor, SwayFollowsTheNoiseSwitchAndTheBreath) {
  float widest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    widest = std::max(widest, std::fabs(pitch_up()));
  }
  EXPECT_EQ(widest, 0.0f);  // noise off: a still view

  motor_->noise = true;
  for (int i = 0; i < 240; ++i) {
    frames(1);
    widest = std::max(widest, std::fabs(pitch_up()));
  }
  EXPECT_GT(widest, 0.05f);
  EXPECT_LE(widest, motor_->noise_degrees + 1e-3f);

  motor_->breath_hold = 0.0f;  // a held breath: the sway dies away as the breath follows
  seconds(1.0f);
  EXPECT_FLOAT_EQ(motor_->breath(), 0.0f);
  frames(1);
  EXPECT_NEAR(pitch_up(), 0.0f, 1e-4f);
}

TEST_F(CameraMotor, HidingTheModelLeavesRenderersSwitchedOffByOthersOff) {
  km::game_object& model = object("Model");
  auto* stock = child("Stock", model).add_component<km::mesh_renderer>();
  auto* scope = child("Scope", model).add_component<km::mesh_renderer>();
  scope->set_enabled(false);
  motor_->model_root = km::ref<km::game_object>(&model);
  motor_->hide_model(true);
  EXPECT_FALSE(stock->enabled());
  EXPECT_TRUE(motor_->model_hidden());
  motor_->hide_model(true);  // again: nothing changes, nothing is walked twice
  motor_->hide_model(false);
  EXPECT_TRUE(stock->enabled());
  EXPECT_FALSE(scope->enabled());
}

TEST_F(CameraMotor, MeasuresMovementAndTurningOfItsPivot) {
  pivot_->tf().set_position(pivot_->tf().position() + km::vec3(1.0f / 60.0f * 3.0f, 0, 0));
  pivot_->tf().set_rotation(km::euler(0, 2.0f, 0));
  frames(1);
  EXPECT_NEAR(motor_->move_speed(), 3.0f, 1e-3f);
  EXPECT_NEAR(motor_->movement_direction().x, std::cos(km::radians(2.0f)), 1e-3f);
  EXPECT_NEAR(motor_->rotation_difference().y, 2.0f, 1e-3f);
  frames(1);
  EXPECT_EQ(motor_->move_speed(), 0.0f);
  EXPECT_EQ(motor_->movement_direction(), km::vec3(0.0f));
  EXPECT_NEAR(motor_->rotation_difference().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace km_test
