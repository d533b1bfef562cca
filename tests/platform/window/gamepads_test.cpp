// Gamepads end to end below the game: an SDL virtual joystick that SDL takes for a game
// controller is plugged in, pressed, pushed and pulled out; its SDL events go through the
// window layer's translation into the input layer, which is what the game reads.
#include "platform/window/gamepads.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace km {
namespace {

class Gamepads : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pads_.available()) GTEST_SKIP() << "SDL's game controller support did not start: " << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
    pump();
  }
  void TearDown() override {
    if (stick_) SDL_JoystickClose(stick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    pump();
  }

  // What the window's event pump does each frame, then the input layer's sample.
  void pump() {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    SDL_Event e;
    std::vector<input::event> out;
    while (SDL_PollEvent(&e)) pads_.translate(e, out);
    for (auto& ev : out) input_.inject(ev);
    input_.sample(1.0f / 60.0f);
  }

  // A trigger pulled `v` of its way (0 to 1): a joystick's full range is the trigger's travel.
  void trigger(SDL_GameControllerAxis axis, float v) {
    SDL_JoystickSetVirtualAxis(stick_, axis, static_cast<Sint16>(v * 65535.0f - 32768.0f));
  }

  engine engine_;
  input::input_system input_{engine_, {}};
  detail::gamepads pads_;
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(Gamepads, PluggedInPressedPushedAndPulledOut) {
  EXPECT_EQ(pads_.open_count(), 1);
  EXPECT_EQ(input_.pad_count(), 1);

  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_A, 1), 0);
  pump();
  EXPECT_TRUE(input_.get_pad_button_down("a"));
  EXPECT_TRUE(input_.get_pad_button("a"));
  pump();
  EXPECT_FALSE(input_.get_pad_button_down("a"));
  EXPECT_TRUE(input_.get_pad_button("a"));
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
  pump();
  EXPECT_TRUE(input_.get_pad_button_up("a"));
  EXPECT_TRUE(input_.get_pad_button_down("dpdown"));

  // The right stick pushed up and right: the game counts up as positive, SDL counts down.
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_RIGHTY, -16384);
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
  pump();
  EXPECT_FLOAT_EQ(input_.get_pad_axis("rightx"), 1.0f);
  EXPECT_NEAR(input_.get_pad_axis("righty"), 0.5f, 1e-3f);
  EXPECT_TRUE(input_.get_pad_button_down("righttrigger")) << "a trigger pulled past half way is a button too";

  // Pulled out while the trigger and the d-pad are held: both let go, nothing left held.
  SDL_JoystickClose(stick_);
  stick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0);
  index_ = -1;
  pump();
  EXPECT_EQ(pads_.open_count(), 0);
  EXPECT_EQ(input_.pad_count(), 0);
  EXPECT_TRUE(input_.get_pad_button_up("righttrigger"));
  EXPECT_FALSE(input_.get_pad_button("dpdown"));
  EXPECT_FLOAT_EQ(input_.get_pad_axis("rightx"), 0.0f);
}

TEST_F(Gamepads, PadSourcesDriveNamedButtons) {
  ASSERT_TRUE(input_.load_bindings_text(
      R"({"kestrelmoor": "input", "buttons": {"Fire1": ["mouse 0", "pad righttrigger"], "Fire2": ["pad x"]}})",
      "test"));
  SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_X, 1);
  pump();
  EXPECT_TRUE(input_.get_button_down("Fire2"));
  EXPECT_FALSE(input_.get_button("Fire1"));
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f);
  pump();
  EXPECT_TRUE(input_.get_button_down("Fire1"));
  EXPECT_NEAR(input_.get_pad_axis("righttrigger"), 0.6f, 1e-3f);
  // A trigger resting near the half way point does not chatter.
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f);
  pump();
  EXPECT_TRUE(input_.get_button("Fire1"));
  EXPECT_FALSE(input_.get_button_up("Fire1"));
  trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
  pump();
  EXPECT_TRUE(input_.get_button_up("Fire1"));
}

}  // namespace
}  // namespace km
