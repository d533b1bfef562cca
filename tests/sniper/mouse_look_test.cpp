// The rifle rig's touch look: the opening swing to the level's heading, the level's limits, the
// sensitivity that shrinks with the field of view, the finger a control keeps to itself, and
// the play state that holds it all.
#include <gtest/gtest.h>

#include "../game_test.h"
#include "frontend/settings_comfort.h"
#include "level/array_start_pos.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "sniper/gun.h"
#include "sniper/in_game_gui.h"
#include "sniper/mouse_look.h"

namespace km_test {
namespace {

using kestrelmoor::MouseLook;

class MouseLookTest : public game_test {
 protected:
  MouseLookTest() : game_test(9) { MouseLook::sensitivity = 1.0f; }

  void build(bool with_record, km::vec3 limits = km::vec3(-360, 360, 0), float fov = 60.0f, int mode = 0) {
    hud_ = make("HUD", "ingamegui").add_component<kestrelmoor::InGameGUI>();
    hud_->Mode = mode;
    if (with_record) {
      km::game_object& env = make("Env", "env");
      env.add_component<kestrelmoor::array_start_pos>()->rot_x_limits = limits;
    }
    km::game_object& player = make("Player", "Player");
    km::game_object& pivot = child("Head", player, km::vec3(0, 1.6f, 0));
    look_ = pivot.add_component<MouseLook>();
    km::game_object& cam = child("Main Camera", pivot);
    cam.set_tag("MainCamera");
    cam.add_component<km::camera>()->set_field_of_view(fov);
    frames(2);
  }
  // Runs the opening swing to its end.
  void swing() {
    for (int i = 0; i < 600 && !look_->is_flag_ignore_limit; ++i) frames(1);
    ASSERT_TRUE(look_->is_flag_ignore_limit);
  }

  void finger(km::input::event::kind k, int id, km::vec2 at) {
    km::input::event ev;
    ev.type = k;
    ev.finger = id;
    ev.finger_slot = id;
    ev.position = at;
    session_->input()->inject(ev);
    frames(1);
  }
  // One finger down at `from`, moved by `by` in one step, lifted.
  void drag(int id, km::vec2 from, km::vec2 by) {
    finger(km::input::event::kind::finger_down, id, from);
    finger(km::input::event::kind::finger_move, id, from + by);
    finger(km::input::event::kind::finger_up, id, from + by);
  }

  kestrelmoor::InGameGUI* hud_ = nullptr;
  MouseLook* look_ = nullptr;
};

struct sensitivity_case {
  const char* name;
  float fov;
  float want_degrees;  // for a 10-pixel drag
};

class MouseLookSensitivity : public MouseLookTest, public ::testing::WithParamInterface<sensitivity_case> {};

TEST_P(MouseLookSensitivity, TenPixelsTurnByTheFieldOfViewOverSixHundredPerPixel) {
  build(false, {}, GetParam().fov);
  swing();
  const float before = look_->rotationXtemp;
  drag(0, km::vec2(400, 300), km::vec2(10, 0));
  // The tremor adds at most a few thousandths of a degree per step.
  EXPECT_NEAR(look_->rotationXtemp - before, GetParam().want_degrees, 0.01f);
  EXPECT_FLOAT_EQ(look_->sensitivityX, GetParam().fov / 600.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseLookSensitivity,
                         ::testing::Values(sensitivity_case{"wide_60", 60.0f, 1.0f},
                                           sensitivity_case{"zoomed_6", 6.0f, 0.1f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MouseLookTest, TheOpeningSwingTurnsAtThreeHundredDegreesASecond) {
  build(true, km::vec3(150, -150, 100));
  seconds(0.2f);
  EXPECT_FALSE(look_->is_flag_ignore_limit);  // a third of a second for 100 degrees
  EXPECT_NEAR(look_->rotationXtemp, 300.0f * (2.0f / 60.0f + 0.2f), 0.5f);
  swing();
  EXPECT_FLOAT_EQ(look_->rotationXtemp, 100.0f);
  seconds(0.5f);
  EXPECT_NEAR(km::delta_angle(0.0f, look_->tf().local_euler_angles().y), 100.0f, 1.0f);
}

TEST_F(MouseLookTest, SwingsToTheLevelsHeadingThenKeepsItsLimits) {
  build(true, km::vec3(30, -30, 10));
  EXPECT_FLOAT_EQ(look_->rotationXtemp, 10.0f);
  EXPECT_FLOAT_EQ(look_->minimumX, -30.0f);
  EXPECT_FLOAT_EQ(look_->maximumX, 30.0f);
  for (int i = 0; i < 3; ++i) drag(0, km::vec2(200, 300), km::vec2(600, 0));
  EXPECT_FLOAT_EQ(look_->rotationXtemp, 30.0f);
  EXPECT_LE(look_->rotationX, 30.0f);
  for (int i = 0; i < 6; ++i) drag(0, km::vec2(900, 300), km::vec2(-700, 0));
  EXPECT_FLOAT_EQ(look_->rotationXtemp, -30.0f);
  EXPECT_GE(look_->rotationX, -30.0f);
  // The view itself turned with the drag, left of the heading.
  EXPECT_LT(km::delta_angle(0.0f, look_->tf().local_euler_angles().y), 0.0f);
}

TEST_F(MouseLookTest, AMinimumFirstRecordIsTheSameRange) {
  build(true, km::vec3(-360, 360, 0));  // the record's own default
  swing();
  drag(0, km::vec2(200, 300), km::vec2(600, 0));
  EXPECT_GT(look_->rotationXtemp, 5.0f);  // not pinned to either end
  EXPECT_LE(look_->rotationXtemp, 360.0f);
}

TEST_F(MouseLookTest, AFingerAControlKeepsNeverTurnsTheView) {
  build(false);
  swing();
  look_->do_not_move(3);
  const float before = look_->rotationXtemp;
  drag(3, km::vec2(400, 300), km::vec2(200, 0));
  EXPECT_FLOAT_EQ(look_->rotationXtemp, before);
  EXPECT_EQ(look_->slider_finger_id, -1);
  look_->now_move();
  drag(3, km::vec2(400, 300), km::vec2(200, 0));
  EXPECT_GT(look_->rotationXtemp, before + 10.0f);
}

TEST_F(MouseLookTest, NothingHappensWhileThePlayIsNotRunning) {
  build(true, km::vec3(30, -30, 10), 60.0f, -1);  // the start screen
  seconds(1.0f);
  EXPECT_FALSE(look_->is_flag_ignore_limit);
  EXPECT_FLOAT_EQ(look_->rotationXtemp, 0.0f);
  hud_->Mode = 0;
  swing();
  hud_->Mode = 1;  // paused
  const float before = look_->rotationXtemp;
  drag(0, km::vec2(200, 300), km::vec2(300, 0));
  EXPECT_FLOAT_EQ(look_->rotationXtemp, before);
}

// The look the desktop controls ask for (a locked mouse, aim keys, a stick) turns the view as a
// drag of as many pixels does, shaped by the player's comfort settings: scaled for the zoom
// step, the vertical part turned round when inverted.
struct look_input_case {
  const char* name;
  int zoom_step;
  float scale;
  int invert;
  km::vec2 look;
  km::vec2 want_degrees;  // at a field of view of 60: 0.1 degree a pixel
};
void PrintTo(const look_input_case& c, std::ostream* os) { *os << c.name; }

class MouseLookInput : public MouseLookTest, public ::testing::WithParamInterface<look_input_case> {};

TEST_P(MouseLookInput, TurnsAsADragShapedByTheComfortSettings) {
  const look_input_case& c = GetParam();
  build(false);
  swing();
  kestrelmoor::Gun::IndexZoom = c.zoom_step;
  prefs().set_float(kestrelmoor::comfort::keys::look_scale_2, c.scale);
  prefs().set_int(kestrelmoor::comfort::keys::invert_look, c.invert);
  const km::vec2 before(look_->rotationXtemp, look_->rotationYtemp);
  km::vec2 pending = c.look;
  const km::engine_tie hook = e().add_scoped_hook(km::frame_hook::input, [this, &pending] {
    session_->input()->add_look(pending);
    pending = km::vec2(0.0f);
  });
  frames(2);
  kestrelmoor::Gun::IndexZoom = 0;
  EXPECT_NEAR(look_->rotationXtemp - before.x, c.want_degrees.x, 0.01f);
  EXPECT_NEAR(look_->rotationYtemp - before.y, c.want_degrees.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseLookInput,
                         ::testing::Values(look_input_case{"plain", 0, 1.0f, 0, {10, 5}, {1.0f, 0.5f}},
                                           look_input_case{"inverted", 0, 1.0f, 1, {10, 5}, {1.0f, -0.5f}},
                                           look_input_case{"scaled_at_its_step", 2, 2.0f, 0, {10, 5}, {2.0f, 1.0f}},
                                           look_input_case{"other_step_unscaled", 1, 2.0f, 0, {10, 5}, {1.0f, 0.5f}}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km_test
