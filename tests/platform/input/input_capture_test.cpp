// The overlay's seam in the input layer: a captured pointer hides what belongs to the pointer
// (its buttons, the finger driving it, pointer axes, the wheel) and nothing else; captured keys
// hide keys and key-bound buttons; the next sample gives everything back.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"

namespace km::input {
namespace {

constexpr const char* bindings = R"({"kestrelmoor": "input",
  "buttons": {"Fire1": ["left ctrl", "mouse 0"], "Jump": ["space"]},
  "axes": {"Mouse X": {"pointer": "x", "sensitivity": 1}, "Horizontal": {"negative": ["a"], "positive": ["d"], "snap": true}}})";

enum class first_press { finger, mouse };

struct capture_case {
  const char* name;
  platform_kind kind;
  first_press how;     // what holds the pointer; a finger also gets a second finger beside it
  bool pointer, keys;  // what is captured
  // What game code reads in the captured frame.
  int touch_count;
  bool mouse_held, fire, jump;
  float mouse_x, wheel;
};

void PrintTo(const capture_case& c, std::ostream* os) { *os << c.name; }

class InputCapture : public ::testing::TestWithParam<capture_case> {
 protected:
  InputCapture() {}
  void inject(event::kind k, vec2 at, std::int64_t finger = 0, std::string key = {}) {
    event ev;
    ev.type = k;
    ev.position = at;
    ev.finger = finger;
    ev.key = std::move(key);
    in.inject(ev);
  }
  engine e;
  input_system in{e, {}};
};

TEST_P(InputCapture, hides_what_was_taken_for_one_frame) {
  const capture_case& c = GetParam();
  service<platform_info>()->platform = c.kind;
  ASSERT_TRUE(in.load_bindings_text(bindings, "test bindings"));
  const bool finger = c.how == first_press::finger;
  // The pointer held (by the first finger, or the mouse), keys held; then the pointer moves
  // 30 pixels and the wheel turns in the frame that is looked at.
  inject(finger ? event::kind::finger_down : event::kind::button_down, {100, 100}, 5);
  e.frame(1.0f / 60.0f);
  if (finger) inject(event::kind::finger_down, {900, 300}, 6);  // not the pointer's finger
  inject(event::kind::key_down, {}, 0, "space");
  inject(event::kind::key_down, {}, 0, "left ctrl");
  e.frame(1.0f / 60.0f);
  inject(finger ? event::kind::finger_move : event::kind::pointer_move, {130, 100}, 5);
  event wheel;
  wheel.type = event::kind::wheel;
  wheel.delta = {0, 2};
  in.inject(wheel);
  in.sample(1.0f / 60.0f);
  if (c.pointer) in.capture_pointer();
  if (c.keys) in.capture_keys();

  EXPECT_EQ(in.touch_count(), c.touch_count);
  if (finger && c.touch_count == 1) {
    EXPECT_EQ(in.get_touch(0).position, vec2(900, 300)) << "the second finger stays";
  }
  EXPECT_EQ(in.get_mouse_button(0), c.mouse_held);
  EXPECT_EQ(in.get_button("Fire1"), c.fire);
  EXPECT_EQ(in.get_button("Jump"), c.jump);
  EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), c.mouse_x);
  EXPECT_FLOAT_EQ(in.mouse_scroll_delta().y, c.wheel);
  EXPECT_EQ(in.mouse_position(), vec2(130, 100)) << "the position stays readable";

  // The next sample gives it all back.
  in.sample(1.0f / 60.0f);
  EXPECT_FALSE(in.pointer_captured());
  EXPECT_FALSE(in.keys_captured());
  EXPECT_TRUE(in.get_mouse_button(0));
  EXPECT_TRUE(in.get_button("Jump"));
  EXPECT_EQ(in.touch_count(), finger ? 2 : c.kind == platform_kind::android ? 1 : 0);
}

constexpr auto android = platform_kind::android;
constexpr auto desktop = platform_kind::desktop;
constexpr auto by_finger = first_press::finger;
constexpr auto by_mouse = first_press::mouse;

// On the touch platform the mouse is also a finger, the one driving the pointer.
INSTANTIATE_TEST_SUITE_P(
    Input, InputCapture,
    ::testing::Values(capture_case{"nothing_taken", android, by_finger, false, false, 2, true, true, true, 30, 2},
                      capture_case{"pointer_taken_from_fingers", android, by_finger, true, false, 1, false, true, true,
                                   0, 0},
                      capture_case{"pointer_taken_from_the_mouse_as_finger", android, by_mouse, true, false, 0, false,
                                   true, true, 0, 0},
                      capture_case{"pointer_taken_from_the_desktop_mouse", desktop, by_mouse, true, false, 0, false,
                                   true, true, 0, 0},
                      capture_case{"keys_taken", android, by_finger, false, true, 2, true, true, false, 30, 2},
                      capture_case{"both_taken", desktop, by_mouse, true, true, 0, false, false, false, 0, 0}),
    [](const ::testing::TestParamInfo<capture_case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km::input
