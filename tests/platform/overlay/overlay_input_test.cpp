// Who gets a pointer press: an overlay button (or a developer window) takes it whole, so the
// UI event system and game code never see it; beside the overlay, or once a press began
// elsewhere, it stays theirs. Headless, through the input layer, as scripted taps arrive.
#include <cmath>
#include <optional>

#include "overlay_test_support.h"

namespace km::overlay_test {
namespace {

// A wide UI button across the middle of a 1280 x 720 screen (pixels 200..800 by 310..410 from
// the bottom left), an overlay button over part of it (490..640), and the inspector's window
// (opened on request) over its left end.
struct press_case {
  const char* name;
  platform_kind kind;
  device how;
  vec2 down, up;  // bottom-left pixels
  bool inspector;
  int overlay_clicks;
  int ui_clicks;
  bool game_sees_it;
};

void PrintTo(const press_case& p, std::ostream* os) { *os << p.name; }

class OverlayPresses : public overlay_session, public ::testing::WithParamInterface<press_case> {
 protected:
  void build() {
    game_object& c = session_->eng().create_object("Canvas");
    c.set_layer(5);
    c.add_component<ui::rect_transform>();
    c.add_component<ui::canvas>();
    game_object& b = session_->eng().create_object("Wide");
    b.tf().set_parent(&c.tf(), false);
    auto* rt = b.add_component<ui::rect_transform>();
    rt->set_anchors(vec2(0.5f), vec2(0.5f));
    rt->set_size_delta({600.0f, 100.0f});
    rt->set_anchored_position({-140.0f, 0.0f});
    b.add_component<ui::image>();
    b.add_component<ui::button>()->on_click.add_listener([this] { ++ui_clicks_; });
    // Top-left design pixels: 310 from the top is 410 from the bottom.
    overlay::overlay_button& o = add_overlay_button({490.0f, 310.0f, 150.0f, 100.0f});
    o.on_click.add_listener([this] { ++overlay_clicks_; });
  }
  int ui_clicks_ = 0;
  int overlay_clicks_ = 0;
};

TEST_P(OverlayPresses, reach_only_the_layer_they_began_on) {
  const press_case& p = GetParam();
  open(p.kind);
  build();
  overlay().set_inspector_open(p.inspector);
  frames(3);  // the overlay hit-tests what it drew on the frame before
  const int touches_before = probe_->touch_edges, mouse_before = probe_->mouse_edges;
  press(p.how, p.down);
  if (p.up != p.down) {
    move(p.how, (p.down + p.up) * 0.5f);
    move(p.how, p.up);
  }
  release(p.how, p.up);
  EXPECT_EQ(overlay_clicks_, p.overlay_clicks);
  EXPECT_EQ(ui_clicks_, p.ui_clicks);
  const bool seen = probe_->touch_edges != touches_before || probe_->mouse_edges != mouse_before;
  EXPECT_EQ(seen, p.game_sees_it) << "touch edges " << probe_->touch_edges - touches_before << ", mouse edges "
                                  << probe_->mouse_edges - mouse_before;
  // Once the press is over, nothing stays taken from the game.
  frames(1);
  EXPECT_FALSE(session_->input()->get_mouse_button(0));
}

constexpr auto android = platform_kind::android;
constexpr auto desktop = platform_kind::desktop;

INSTANTIATE_TEST_SUITE_P(
    Overlay, OverlayPresses,
    ::testing::Values(
        press_case{"finger_on_the_overlay_button", android, device::finger, {560, 360}, {560, 360}, false, 1, 0, false},
        press_case{"mouse_as_finger_on_the_overlay_button",
                   android,
                   device::mouse,
                   {560, 360},
                   {560, 360},
                   false,
                   1,
                   0,
                   false},
        press_case{
            "desktop_mouse_on_the_overlay_button", desktop, device::mouse, {560, 360}, {560, 360}, false, 1, 0, false},
        press_case{"finger_beside_it_is_the_ui_s", android, device::finger, {720, 360}, {720, 360}, false, 0, 1, true},
        press_case{
            "desktop_mouse_beside_it_is_the_ui_s", desktop, device::mouse, {720, 360}, {720, 360}, false, 0, 1, true},
        // Slid off the overlay button: no click anywhere, and the release is not the UI's either.
        press_case{"begun_on_the_overlay_released_on_the_ui",
                   android,
                   device::finger,
                   {560, 360},
                   {720, 360},
                   false,
                   0,
                   0,
                   false},
        // Begun on the UI: the pointer stays the UI's while it crosses the overlay button.
        press_case{"begun_on_the_ui_released_over_the_overlay",
                   android,
                   device::finger,
                   {720, 360},
                   {560, 360},
                   false,
                   0,
                   1,
                   true},
        press_case{
            "the_inspector_window_takes_the_tap", android, device::finger, {300, 360}, {300, 360}, true, 0, 0, false},
        press_case{"the_same_tap_with_the_inspector_closed",
                   android,
                   device::finger,
                   {300, 360},
                   {300, 360},
                   false,
                   0,
                   1,
                   true}),
    [](const ::testing::TestParamInfo<press_case>& i) { return std::string(i.param.name); });

// Drawers that are not components: a button held down reports every frame it is held, and a
// second finger elsewhere stays the game's while the first holds the overlay.
TEST_F(overlay_session, a_repeat_button_holds_the_first_finger_only) {
  open();
  int held_frames = 0;
  overlay().add_drawer(0, [&](overlay::gui& g) {
    if (g.repeat_button({0.0f, 0.0f, 100.0f, 100.0f}, "Fire")) ++held_frames;
  });
  frames(2);
  press(device::finger, {50, 670});  // inside the top-left 100 x 100
  input::event second;
  second.type = input::event::kind::finger_down;
  second.finger = 78;
  second.position = {900, 300};
  inject(second);
  frames(3);
  EXPECT_EQ(held_frames, 4);
  EXPECT_TRUE(overlay().pointer_captured());
  ASSERT_EQ(session_->input()->touch_count(), 1) << "only the finger on the overlay is hidden";
  EXPECT_EQ(session_->input()->get_touch(0).position, vec2(900, 300));
  release(device::finger, {50, 670});
  const int after_release = held_frames;
  frames(2);
  EXPECT_EQ(held_frames, after_release);
  EXPECT_EQ(session_->input()->touch_count(), 1) << "the second finger is still down and the game's";
}

TEST_F(overlay_session, f1_opens_and_closes_the_inspector_headless) {
  open();
  frames(1);
  auto key = [&](input::event::kind k) {
    input::event e;
    e.type = k;
    e.key = "F1";
    inject(e);
  };
  key(input::event::kind::key_down);
  key(input::event::kind::key_up);
  frames(2);
  EXPECT_TRUE(overlay().inspector_open());
  key(input::event::kind::key_down);
  key(input::event::kind::key_up);
  frames(2);
  EXPECT_FALSE(overlay().inspector_open());
}

// Misuse is a logged error, never ImGui's abort.
TEST_F(overlay_session, bad_rectangles_and_drawing_outside_a_drawer_are_refused_with_a_line) {
  open();
  std::optional<overlay::gui> kept;
  int clicks = 0;
  overlay().add_drawer(0, [&](overlay::gui& g) {
    kept.emplace(g);
    if (g.button({NAN, 0.0f, 100.0f, 100.0f}, "nan")) ++clicks;
    if (g.button({0.0f, 0.0f, 0.0f, 40.0f}, "empty")) ++clicks;
    g.set_design_size({0.0f, 720.0f});
    g.label({0.0f, 0.0f, 100.0f, 20.0f}, "still drawn at 1280 x 720");
  });
  log::mark();
  const std::size_t errors = log::error_count();
  frames(2);
  ASSERT_TRUE(kept.has_value());
  EXPECT_FALSE(kept->button({0.0f, 0.0f, 50.0f, 50.0f}, "late"));
  EXPECT_EQ(clicks, 0);
  // One line for the rectangle (reported once however many frames), one for the design size
  // per frame, one for the late call.
  EXPECT_EQ(log::error_count() - errors, 4u);
}

}  // namespace
}  // namespace km::overlay_test
