// Input sampling as scripts of (inject, frame, expect) steps: touch phases and finger ids, the
// mouse as a finger on the touch platform, keys, named buttons and axes from content/input.json.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"

namespace km::input {
namespace {

// Feeds raw events to an input_system, steps the engine by one frame of this length, and then asks
// the questions game code would ask. Events wait until the frame samples them, so everything
// injected between two frames lands in the same sample. Touch, key and binding tests share one
// fixture, which starts on the touch platform and uses the project's own content/input.json. The
// button names, keys and sensitivities in that file are therefore part of what these tests expect.
// Tests that provoke errors set a log mark first and search only the lines after it.
constexpr float dt = 1.0f / 60.0f;

// True when a line logged since the last mark contains `part` (the log's own check wants the
// whole line).
inline bool logged_since_mark(std::string_view part) {
  const auto& lines = log::lines();
  for (std::size_t i = log::mark_position(); i < lines.size(); ++i)
    if (lines[i].text.find(part) != std::string::npos) return true;
  return false;
}

// The id is the device's own number, not the one game code sees: device finger 7 is reported as
// touch 0 when no other touch is active.
event finger(event::kind k, std::int64_t id, float x, float y) {
  event e;
  e.type = k;
  e.finger = id;
  e.position = {x, y};
  return e;
}
event key(event::kind k, std::string name) {
  event e;
  e.type = k;
  e.key = std::move(name);
  return e;
}
event button(event::kind k, int b, float x, float y) {
  event e;
  e.type = k;
  e.button = b;
  e.position = {x, y};
  return e;
}
event focus_lost() {
  event e;
  e.type = event::kind::focus_lost;
  return e;
}
event pointer(float x, float y) {
  event e;
  e.type = event::kind::pointer_move;
  e.position = {x, y};
  return e;
}

class input_fixture : public ::testing::Test {
 protected:
  // This body runs after e and in are built, so the platform must take effect later than
  // construction. The desktop test relies on the same thing when it switches the platform again.
  input_fixture() { service<platform_info>()->platform = platform_kind::android; }

  // Stepping the engine is enough to sample the input; no test here calls the input system's own
  // sampling.
  void frame() { e.frame(dt); }
  std::string touches() const {
    std::string out;
    for (const touch& t : in.touches())
      out += fmt::format("{}{}:{}@{},{}", out.empty() ? "" : " ", t.finger_id, phase_name(t.phase), t.position.x,
                         t.position.y);
    return out.empty() ? "none" : out;
  }

  engine e;
  // Declared after e because it is built on that engine; members are destroyed in reverse order,
  // so it also goes first.
  input_system in{e, std::filesystem::path(KM_SOURCE_DIR) / "content" / "input.json"};
};

// An empty inject list is a step too: time passes, and a held finger turns stationary or an ended
// one disappears.
struct touch_step {
  std::vector<event> inject;
  std::string expect;  // touches after the frame: "ID:PHASE@X,Y ..." or "none"
};

struct touch_script {
  const char* name;
  std::vector<touch_step> steps;
};

using K = event::kind;

// A lift in the same frame as its press is held back one frame, so a quick tap shows both began
// and ended. Ids are the lowest free number: devices 11 and 22 become 0 and 1, and once 0 has
// ended, device 33 gets 0 while 1 keeps its id. A cancel keeps the last known position, so the
// event at 0,0 still reports 5,5. Mouse button 0 acts as a finger, button 1 does not.
const touch_script touch_scripts[] = {
    {"one_finger_lifecycle",
     {{{finger(K::finger_down, 7, 100, 100)}, "0:began@100,100"},
      {{}, "0:stationary@100,100"},
      {{finger(K::finger_move, 7, 110, 105)}, "0:moved@110,105"},
      {{finger(K::finger_up, 7, 110, 105)}, "0:ended@110,105"},
      {{}, "none"}}},
    {"tap_inside_one_frame_is_seen_on_two",
     {{{finger(K::finger_down, 1, 50, 60), finger(K::finger_up, 1, 50, 60)}, "0:began@50,60"},
      {{}, "0:ended@50,60"},
      {{}, "none"}}},
    {"ids_stay_while_others_lift_and_the_lowest_free_is_reused",
     {{{finger(K::finger_down, 11, 10, 10)}, "0:began@10,10"},
      {{finger(K::finger_down, 22, 20, 20)}, "0:stationary@10,10 1:began@20,20"},
      {{finger(K::finger_up, 11, 10, 10)}, "0:ended@10,10 1:stationary@20,20"},
      {{}, "1:stationary@20,20"},
      {{finger(K::finger_down, 33, 30, 30)}, "0:began@30,30 1:stationary@20,20"}}},
    {"cancel_and_focus_loss_end_touches",
     {{{finger(K::finger_down, 1, 5, 5), finger(K::finger_down, 2, 6, 6)}, "0:began@5,5 1:began@6,6"},
      {{finger(K::finger_cancel, 1, 0, 0)}, "0:cancelled@5,5 1:stationary@6,6"},
      {{focus_lost()}, "1:cancelled@6,6"},
      {{}, "none"}}},
    {"mouse_is_a_finger_on_the_touch_platform",
     {{{button(K::button_down, 0, 300, 200)}, "0:began@300,200"},
      {{pointer(320, 190)}, "0:moved@320,190"},
      {{button(K::button_up, 0, 320, 190)}, "0:ended@320,190"},
      {{button(K::button_down, 1, 300, 200)}, "none"}}},
    {"moves_of_an_unknown_finger_are_ignored",
     {{{finger(K::finger_move, 5, 1, 1), finger(K::finger_up, 5, 1, 1)}, "none"}}},
};

class InputTouchScript : public input_fixture, public ::testing::WithParamInterface<touch_script> {};

TEST_P(InputTouchScript, PhasesAndIdsFrameByFrame) {
  int n = 0;
  for (const touch_step& s : GetParam().steps) {
    // The whole list goes in before the single frame below, which is how a step puts a press and a
    // lift into one sample.
    for (const event& ev : s.inject) in.inject(ev);
    frame();
    EXPECT_EQ(touches(), s.expect) << "after step " << n;
    ++n;
  }
}

INSTANTIATE_TEST_SUITE_P(Input, InputTouchScript, ::testing::ValuesIn(touch_scripts),
                         [](const auto& row) { return std::string(row.param.name); });

using InputTouch = input_fixture;

TEST_F(InputTouch, MovementIsSinceTheLastFrame) {
  in.inject(finger(K::finger_down, 1, 100, 100));
  frame();
  EXPECT_EQ(in.get_touch(0).delta_position, vec2(0, 0));
  in.inject(finger(K::finger_move, 1, 104, 100));
  in.inject(finger(K::finger_move, 1, 112, 97));  // two moves in one frame add up
  frame();
  // Measured from where the last frame left the finger: 112 - 100 = 12 and 97 - 100 = -3.
  EXPECT_EQ(in.get_touch(0).delta_position, vec2(12, -3));
  frame();
  EXPECT_EQ(in.get_touch(0).delta_position, vec2(0, 0));
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::stationary);
}

TEST_F(InputTouch, DesktopPlatformLeavesTheMouseAMouse) {
  service<platform_info>()->platform = platform_kind::desktop;
  in.inject(button(K::button_down, 0, 300, 200));
  frame();
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_TRUE(in.get_mouse_button_down(0));
  // A touch screen's finger is still a touch on the desktop.
  in.inject(finger(K::finger_down, 9, 40, 50));
  frame();
  // The mouse button is still held here, yet the finger gets id 0, so the desktop mouse takes up
  // no touch id.
  EXPECT_EQ(touches(), "0:began@40,50");
}

TEST_F(InputTouch, FirstFingerDrivesPointerButtonAndMouseAxes) {
  in.inject(finger(K::finger_down, 1, 100, 100));
  frame();
  EXPECT_TRUE(in.get_mouse_button_down(0));
  EXPECT_EQ(in.mouse_position(), vec2(100, 100));
  in.inject(finger(K::finger_down, 2, 600, 300));  // a second finger does not move the pointer
  in.inject(finger(K::finger_move, 1, 130, 90));
  frame();
  EXPECT_EQ(in.mouse_position(), vec2(130, 90));
  EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse X"), 3.0f);  // 30 pixels times 0.1
  // 90 - 100 = -10 pixels, times 0.1; the sign follows the pointer's y without being flipped.
  EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse Y"), -1.0f);
  EXPECT_TRUE(in.get_mouse_button(0));
  frame();
  EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse X"), 0.0f);
  in.inject(finger(K::finger_up, 1, 130, 90));
  frame();
  // The button belongs to the finger that drives the pointer, so it comes up although the second
  // finger is still down.
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_EQ(in.touch_count(), 2);  // the lifted one reports ended this frame
}

TEST_F(InputTouch, MultiTouchOffReportsOnlyTheFirstFinger) {
  in.multi_touch_enabled = false;
  in.inject(finger(K::finger_down, 1, 10, 10));
  in.inject(finger(K::finger_down, 2, 20, 20));
  frame();
  EXPECT_EQ(touches(), "0:began@10,10");
}

TEST_F(InputTouch, AskingBeyondTheTouchesIsAnErrorNotACrash) {
  log::set_echo(false);
  log::mark();
  // An index past the end still yields a touch that can be read, with the phase ended, and the
  // mistake goes to the log. Echo is off so that the expected error does not clutter the test
  // output.
  const touch& t = in.get_touch(3);
  log::set_echo(true);
  EXPECT_EQ(t.phase, touch_phase::ended);
  EXPECT_TRUE(logged_since_mark("get_touch(3) was asked for with 0 touches"));
}

using InputKeys = input_fixture;

TEST_F(InputKeys, DownHeldUpAcrossFrames) {
  // Key names ignore case, both when injected and when asked for.
  in.inject(key(K::key_down, "Z"));
  frame();
  EXPECT_TRUE(in.get_key_down("z"));
  EXPECT_TRUE(in.get_key("Z"));
  frame();
  EXPECT_FALSE(in.get_key_down("z"));
  EXPECT_TRUE(in.get_key("z"));
  in.inject(key(K::key_up, "z"));
  frame();
  EXPECT_TRUE(in.get_key_up("z"));
  EXPECT_FALSE(in.get_key("z"));
  frame();
  EXPECT_FALSE(in.get_key_up("z"));
}

TEST_F(InputKeys, PressWithinOneFrameIsDownThenUp) {
  in.inject(key(K::key_down, "f"));
  in.inject(key(K::key_up, "f"));
  frame();
  EXPECT_TRUE(in.get_key_down("f"));
  // The release is postponed to the next sample; reporting both at once would leave no frame in
  // which the key counts as down.
  EXPECT_FALSE(in.get_key_up("f"));
  frame();
  EXPECT_FALSE(in.get_key_down("f"));
  EXPECT_TRUE(in.get_key_up("f"));
  EXPECT_FALSE(in.get_key("f"));
}

using InputBindings = input_fixture;

TEST_F(InputBindings, ButtonHoldsWhileAnySourceHolds) {
  in.inject(button(K::button_down, 0, 1, 1));
  frame();
  EXPECT_TRUE(in.get_button_down("Fire1"));
  in.inject(key(K::key_down, "left ctrl"));
  frame();
  // A second source joining a button that is already held is not a new press.
  EXPECT_FALSE(in.get_button_down("Fire1"));
  in.inject(button(K::button_up, 0, 1, 1));
  frame();
  EXPECT_TRUE(in.get_button("Fire1"));
  EXPECT_FALSE(in.get_button_up("Fire1"));  // the key still holds it
  in.inject(key(K::key_up, "left ctrl"));
  frame();
  EXPECT_TRUE(in.get_button_up("Fire1"));
  // Names that content/input.json has to keep defining.
  for (const char* b : {"Fire2", "Fire3", "UseItem", "NextItem"}) EXPECT_TRUE(in.has_button(b)) << b;
}

TEST_F(InputBindings, KeyAxesRawAndEased) {
  in.inject(key(K::key_down, "d"));
  frame();
  EXPECT_EQ(in.get_axis_raw("Horizontal"), 1.0f);
  // One frame of easing: 3 per second times 1/60 s is 0.05.
  EXPECT_NEAR(in.get_axis("Horizontal"), 3.0f * dt, 1e-5f);  // sensitivity 3 per second
  // Thirty more steps of 0.05 would pass 1, so the exact 1.0 below also shows that the value stops
  // at the end of its range.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(in.get_axis("Horizontal"), 1.0f);
  // "left" and "d" are different keys feeding the same axis, one on each side.
  in.inject(key(K::key_down, "left"));  // both directions held cancel out
  frame();
  EXPECT_EQ(in.get_axis_raw("Horizontal"), 0.0f);
  in.inject(key(K::key_up, "d"));
  frame();
  EXPECT_EQ(in.get_axis_raw("Horizontal"), -1.0f);
  EXPECT_NEAR(in.get_axis("Horizontal"), -3.0f * dt, 1e-5f);  // snap: from 0, not from the old side
  // Moves the second player's axis only; the plain Vertical axis has to stay at rest.
  in.inject(key(K::key_down, "i"));
  frame();
  EXPECT_EQ(in.get_axis_raw("VerticalPlayer2"), 1.0f);
  EXPECT_EQ(in.get_axis_raw("Vertical"), 0.0f);
}

TEST_F(InputBindings, WheelAxisCountsNotches) {
  event w;
  w.type = K::wheel;
  w.delta = {0, 2};
  in.inject(w);
  frame();
  // Two notches read as 0.2, so one notch is worth 0.1.
  EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse ScrollWheel"), 0.2f);
  frame();
  // The wheel has no held state: a frame without a wheel event reads zero.
  EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputBindings, UnknownNamesSayWhatIsMissingOnce) {
  log::set_echo(false);
  log::mark();
  // The error count is a running total, so only the difference is compared.
  const std::size_t before = log::error_count();
  EXPECT_FALSE(in.get_button("Jump"));
  EXPECT_FALSE(in.get_button_down("Jump"));
  EXPECT_EQ(in.get_axis("Sideways"), 0.0f);
  log::set_echo(true);
  EXPECT_TRUE(logged_since_mark("the input button \"Jump\" is not set up"));
  EXPECT_TRUE(logged_since_mark("the input axis \"Sideways\" is not set up"));
  // Three questions but two errors: the second question about "Jump" is answered false without
  // being logged again.
  EXPECT_EQ(log::error_count() - before, 2u);
}

struct bad_document {
  const char* name;
  const char* text;
  // Only a part of the logged line, usually the path of the offending entry inside the document.
  const char* complaint;
};

// The misspelt "buttonz" shows that unknown entries are refused, not skipped. The axis "H" sets a
// gravity but has neither keys nor a pointer to move it, which is also an error.
const bad_document bad_documents[] = {
    {"not_json", "{\"kestrelmoor\": ", "line"},
    {"wrong_kind", R"({"kestrelmoor": "scene"})", "expected {\"kestrelmoor\": \"input\""},
    {"unknown_entry", R"({"kestrelmoor": "input", "buttonz": {}})", "/buttonz: unknown entry"},
    {"button_not_a_list", R"({"kestrelmoor": "input", "buttons": {"Fire1": "mouse 0"}})", "/buttons/Fire1"},
    {"axis_without_keys", R"({"kestrelmoor": "input", "axes": {"H": {"gravity": 3}}})", "/axes/H: names no keys"},
    {"bad_pointer", R"({"kestrelmoor": "input", "axes": {"M": {"pointer": "z"}}})", "/axes/M/pointer"},
    {"negative_gravity", R"({"kestrelmoor": "input", "axes": {"H": {"positive": ["d"], "gravity": -1}}})",
     "/axes/H/gravity"},
};

class InputBindingsDocument : public input_fixture, public ::testing::WithParamInterface<bad_document> {};

TEST_P(InputBindingsDocument, IsRefusedWithItsPlace) {
  log::set_echo(false);
  log::mark();
  // The second argument is the name the complaint has to carry, so that a reader of the log can
  // find the document.
  EXPECT_FALSE(in.load_bindings_text(GetParam().text, "content/input.json"));
  log::set_echo(true);
  EXPECT_TRUE(logged_since_mark(GetParam().complaint));
  EXPECT_TRUE(logged_since_mark("content/input.json"));
  // The fixture's own bindings do define Fire1, so a refused document leaves no bindings at all
  // instead of keeping the earlier ones.
  EXPECT_FALSE(in.has_button("Fire1"));  // nothing half-loaded
}

INSTANTIATE_TEST_SUITE_P(Input, InputBindingsDocument, ::testing::ValuesIn(bad_documents),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km::input
