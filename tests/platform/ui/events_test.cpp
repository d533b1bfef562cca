// The event system, driven only by pointer samples on named elements: clicks, holds, covers,
// canvas order, several fingers at once, drags stolen from buttons, and whether a pointer is
// over the UI.
#include "ui_test_support.h"

namespace km::ui_test {
namespace {

// A menu: a full-screen background, a panel with two buttons, a label on the first.
class UiEvents : public ui_fixture {
 protected:
  // The background fills the 1280 by 720 screen and takes any pointer that nothing else does, so
  // tests that need bare screen turn it off. The buttons are 200 wide and centred 150 to either
  // side, which leaves a gap of 100 in the panel's middle.
  UiEvents() {
    game_object& c = make_canvas("Menu");
    with<image>(make_element("Background", c, {1280, 720}));
    game_object& panel = make_element("Panel", c, {600, 400});
    with<image>(panel);
    next_ = &make_button("ButtonNext", panel, {150, 0});
    back_ = &make_button("ButtonBack", panel, {-150, 0});
    // The label covers the button's centre, so an ordinary tap on Next already goes through it.
    make_element("Text", *next_, {180, 60});
    with<text_label>(at("Menu/Panel/ButtonNext/Text")).set_text("Next");
    next_->get_component<button>()->on_click.add_listener([this] { ++next_clicks_; });
    back_->get_component<button>()->on_click.add_listener([this] { ++back_clicks_; });
  }
  // Creates a 200 by 80 button with an image to be hit; the caller adds the listeners.
  game_object& make_button(std::string_view name, game_object& parent, const vec2& where) {
    game_object& b = make_element(name, parent, {200, 80}, where);
    with<image>(b);
    with<button>(b);
    return b;
  }
  button& next_button() { return *next_->get_component<button>(); }

  game_object* next_ = nullptr;
  game_object* back_ = nullptr;
  int next_clicks_ = 0;
  int back_clicks_ = 0;
};

TEST_F(UiEvents, a_tap_clicks_the_button_under_it_once) {
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(next_clicks_, 1);
  EXPECT_EQ(back_clicks_, 0);
  // Tapping the label on the button is tapping the button.
  click("Menu/Panel/ButtonNext/Text");
  EXPECT_EQ(next_clicks_, 2);
  // The panel itself takes no click.
  tap(centre_of(at("Menu/Panel")));
  // The panel's centre lies in the gap between the buttons, so neither count may move.
  EXPECT_EQ(next_clicks_ + back_clicks_, 2);
}

TEST_F(UiEvents, releasing_elsewhere_is_no_click_and_holding_lasts_every_frame) {
  const vec2 on_next = centre_of(*next_);
  // The press lasts over several frames, and pointer 0 gets a stationary sample in each to stay
  // down.
  press(on_next, 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(next_button().is_held()) << "frame " << i;
    EXPECT_EQ(next_button().held_by(), 0);
    pointer(0, on_next, pointer_phase::stationary);
  }
  // A click needs press and release on the same control. Letting go over Back ends the hold on
  // Next, although the finger is no longer there, and clicks neither.
  release(centre_of(*back_), 0);
  EXPECT_FALSE(next_button().is_held());
  EXPECT_EQ(next_clicks_, 0);
  EXPECT_EQ(back_clicks_, 0) << "a release over another button is not its click";
}

TEST_F(UiEvents, listeners_change_at_run_time_and_replace_all_drops_content_calls) {
  button& b = next_button();
  int extra = 0;
  // The returned id is the handle for taking this one listener away again.
  const auto id = b.on_click.add_listener([&] { ++extra; });
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(extra, 1);
  b.on_click.remove_listener(id);
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(extra, 1);
  // The fixture's own listener counted both taps, so removing one listener leaves the others in
  // place.
  EXPECT_EQ(next_clicks_, 2);
  int replaced = 0;
  b.on_click.replace_all([&] { ++replaced; });
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(replaced, 1);
  // replace_all also dropped the fixture's listener: the third tap reaches the new one alone and
  // this count stays at 2.
  EXPECT_EQ(next_clicks_, 2);
}

TEST_F(UiEvents, what_is_in_front_takes_the_pointer) {
  // Each row adds something and returns it; it is removed again before the next row.
  struct row {
    const char* name;
    // Returns the topmost object it added, so that destroying this one removes its children too.
    std::function<game_object&(UiEvents&)> arrange;
    int clicks;
  };
  const row rows[] = {
      {"a popup on a higher canvas covers it",
       [](UiEvents& t) -> game_object& {
         game_object& top = t.make_canvas("Popup", 10);
         t.with<image>(t.make_element("Shade", top, {1280, 720}));
         return top;
       },
       0},
      {"a lower canvas is behind it",
       [](UiEvents& t) -> game_object& {
         game_object& low = t.make_canvas("Hud", -5);
         t.with<image>(t.make_element("Shade", low, {1280, 720}));
         return low;
       },
       1},
      {"a shade that lets pointers through",
       [](UiEvents& t) -> game_object& {
         game_object& top = t.make_canvas("Popup", 10);
         // The group sits on the canvas object, and the shade below it inherits the setting.
         t.with<canvas_group>(top).blocks_raycasts = false;
         t.with<image>(t.make_element("Shade", top, {1280, 720}));
         return top;
       },
       1},
      {"a shade that is no raycast target",
       [](UiEvents& t) -> game_object& {
         game_object& top = t.make_canvas("Popup", 10);
         t.with<image>(t.make_element("Shade", top, {1280, 720})).raycast_target = false;
         return top;
       },
       1},
      {"a disabled shade image",
       [](UiEvents& t) -> game_object& {
         game_object& top = t.make_canvas("Popup", 10);
         t.with<image>(t.make_element("Shade", top, {1280, 720})).set_enabled(false);
         return top;
       },
       1},
      {"a later sibling on top",
       [](UiEvents& t) -> game_object& {
         // Added to the same panel after the buttons, so it comes later in hierarchy order and
         // lies in front of them.
         game_object& cover = t.make_element("Cover", t.at("Menu/Panel"), {600, 400});
         t.with<image>(cover);
         return cover;
       },
       0},
      {"an inactive cover",
       [](UiEvents& t) -> game_object& {
         game_object& cover = t.make_element("Cover", t.at("Menu/Panel"), {600, 400});
         t.with<image>(cover);
         cover.set_active(false);
         return cover;
       },
       1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row is judged by its own single tap.
    next_clicks_ = 0;
    game_object& added = r.arrange(*this);
    click("Menu/Panel/ButtonNext");
    EXPECT_EQ(next_clicks_, r.clicks);
    e.destroy(added);
    // A frame passes after the destroy, so that a cover from this row cannot take the next row's
    // tap.
    frame();
  }
  next_clicks_ = 0;
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(next_clicks_, 1) << "every row's addition is gone again";
}

TEST_F(UiEvents, a_button_that_is_not_interactable_does_not_act) {
  next_button().interactable = false;
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(next_clicks_, 0);
  EXPECT_EQ(next_button().state(), selection_state::disabled);
  // The button's own flag is restored first, so the group alone is responsible for the next
  // refusal.
  next_button().interactable = true;
  with<canvas_group>(at("Menu/Panel")).interactable = false;
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(next_clicks_, 0) << "a locked group locks its buttons";
  at("Menu/Panel").get_component<canvas_group>()->interactable = true;
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(next_clicks_, 1);
}

TEST_F(UiEvents, a_flipped_or_turned_button_is_hit_where_it_is_drawn) {
  // A negative scale turns the rectangle's corners the other way round; the hit test must not take
  // it for a back side.
  next_->tf().set_local_scale(vec3(1, -1, 1));
  click("Menu/Panel/ButtonNext");
  EXPECT_EQ(next_clicks_, 1);
  next_->tf().set_local_euler_angles(vec3(0, 0, 90));
  next_->tf().set_local_scale(vec3(1));
  // Turned upright, it reaches 100 units above its centre but only 40 to the side.
  const vec2 c = centre_of(*next_);
  // Turned by 90 degrees, the 200 by 80 button is 80 wide and 200 high. A point 90 above the
  // centre is inside, and would be outside if the turn were ignored, as half the unturned height
  // is 40.
  tap(c + vec2(0, 90));
  EXPECT_EQ(next_clicks_, 2);
  // The opposite case: 60 to the side is within the unturned half width of 100, but beyond the 40
  // that is drawn.
  tap(c + vec2(60, 0));
  EXPECT_EQ(next_clicks_, 2);
}

TEST_F(UiEvents, two_fingers_work_two_controls_and_the_ui_keeps_what_it_holds) {
  game_object& hud = make_canvas("Hud", 1);
  game_object& fire = make_element("Fire", hud, {120, 120}, {-100, 100}, {1, 0});
  with<image>(fire);
  button& fire_button = with<button>(fire);
  const vec2 fire_at = centre_of(fire);
  // The panel spans x 340 to 940 and y 160 to 560, so this point has nothing but the background
  // under it.
  const vec2 empty_sky(300, 600);
  // Both samples go in before one frame, so the two fingers come down at the same moment.
  ui.inject({0, fire_at, pointer_phase::began});
  ui.inject({1, centre_of(*back_), pointer_phase::began});
  frame();
  EXPECT_TRUE(fire_button.is_held());
  EXPECT_TRUE(back_->get_component<button>()->is_held());
  EXPECT_EQ(ui.events().owner_of(0), &fire);
  EXPECT_TRUE(ui.is_pointer_over_ui(0));
  // The finger that stays down gets a sample of its own while the other lifts.
  ui.inject({0, fire_at, pointer_phase::stationary});
  ui.inject({1, centre_of(*back_), pointer_phase::ended});
  frame();
  EXPECT_EQ(back_clicks_, 1);
  EXPECT_TRUE(fire_button.is_held()) << "one finger's release lets go of the other's button";
  // The finger that just lifted is still known this frame, so game code can tell it was a tap on the UI.
  EXPECT_TRUE(ui.is_pointer_over_ui(1));
  ui.inject({0, fire_at, pointer_phase::ended});
  frame();
  // One frame after its release finger 1 is forgotten.
  EXPECT_FALSE(ui.is_pointer_over_ui(1));
  EXPECT_EQ(ui.events().owner_of(0), nullptr);
  // A finger on the empty screen around the menu is on the background image: the UI.
  // Turn the background off and that finger looks at the world instead.
  at("Menu/Background").get_component<image>()->set_enabled(false);
  // With the background off, the press meets no element, so the finger gets no owner and is free
  // for the game.
  press(empty_sky, 2);
  EXPECT_FALSE(ui.is_pointer_over_ui(2));
  EXPECT_EQ(ui.events().owner_of(2), nullptr);
  release(empty_sky, 2);
}

TEST_F(UiEvents, world_space_canvases_take_pointers_through_the_world_ray) {
  // Screen canvases lie in front of world ones, so the full-screen background would take the taps
  // meant for the sign.
  at("Menu/Background").get_component<image>()->set_enabled(false);
  game_object& sign = e.create_object("Sign");
  sign.tf().set_position(vec3(5, 0, 10));
  // At this scale the 200 by 100 sign measures 2 by 1 in the world and its button 1 by 0.5.
  sign.tf().set_local_scale(vec3(0.01f));
  with<rect_transform>(sign).set_size_delta({200, 100});
  with<canvas>(sign).mode = render_mode::world_space;
  game_object& b = make_element("Open", sign, {100, 50});
  with<image>(b);
  int opened = 0;
  with<button>(b).on_click.add_listener([&] { ++opened; });
  // The button spans x 4.5..5.5 and y -0.25..0.25 at z = 10: screen x 1090..1190 under this ray.
  const vec2 on_sign(1140, 360);
  tap(on_sign);
  EXPECT_EQ(opened, 0) << "without a world ray, world-space canvases take no pointer";
  // A parallel view along z with 100 pixels to the unit, centred on the screen: x = 1140 becomes
  // (1140 - 640) / 100 = 5, the middle of the sign. Returning true says that there is a ray for
  // this point.
  ui.set_world_ray([](const vec2& p, vec3& origin, vec3& direction) {
    origin = vec3((p.x - 640.0f) / 100.0f, (p.y - 360.0f) / 100.0f, 0.0f);
    direction = vec3(0, 0, 1);
    return true;
  });
  tap(on_sign);
  EXPECT_EQ(opened, 1);
  // 40 pixels are 0.4 units, past the button's half height of 0.25.
  tap(on_sign + vec2(0, 40));
  EXPECT_EQ(opened, 1) << "above the button";
  // Behind the viewer: not hit.
  sign.tf().set_position(vec3(5, 0, -10));
  // The ray starts at z = 0 and runs towards positive z, so the sign at -10 is on its line but
  // behind its start.
  tap(on_sign);
  EXPECT_EQ(opened, 1);
}

TEST_F(UiEvents, the_mouse_hovering_is_over_the_ui_and_highlights) {
  at("Menu/Background").get_component<image>()->set_enabled(false);
  pointer(mouse_pointer, centre_of(*next_), pointer_phase::hovering);
  EXPECT_TRUE(ui.is_pointer_over_ui());
  EXPECT_EQ(next_button().state(), selection_state::highlighted);
  // The corner of the screen is outside the panel, and with the background off nothing is under
  // the mouse.
  pointer(mouse_pointer, vec2(5, 5), pointer_phase::hovering);
  EXPECT_FALSE(ui.is_pointer_over_ui());
  EXPECT_EQ(next_button().state(), selection_state::normal);
}

TEST_F(UiEvents, pressed_colour_fades_in_on_real_time_even_while_paused) {
  image& img = *next_->get_component<image>();
  e.set_time_scale(0.0f);
  frame();
  EXPECT_EQ(img.transition_tint(), next_button().normal_color);
  // The press takes one frame, so the fade is about a sixth of the way along: its tint must
  // already differ from the normal colour without having reached the pressed one.
  press(centre_of(*next_));
  // One frame of 1/60 s into a 0.1 s fade.
  EXPECT_LT(img.transition_tint().r, 1.0f);
  EXPECT_GT(img.transition_tint().r, next_button().pressed_color.r);
  // Twelve frames are 0.2 s, twice the length of the fade.
  frames(12);
  EXPECT_NEAR(img.transition_tint().r, next_button().pressed_color.r, 0.02f);
  release(centre_of(*next_));
  EXPECT_EQ(next_clicks_, 1) << "buttons answer while the game is paused";
}

TEST_F(UiEvents, a_cancelled_touch_is_a_release_without_a_click) {
  press(centre_of(*next_), 3);
  // Cancelled on the very spot where it was pressed, where an ordinary release would have clicked.
  pointer(3, centre_of(*next_), pointer_phase::cancelled);
  EXPECT_FALSE(next_button().is_held());
  EXPECT_EQ(next_clicks_, 0);
}

TEST_F(UiEvents, event_triggers_report_press_release_click_in_order_with_the_finger) {
  game_object& pad = make_element("Pad", at("Menu"), {200, 200}, {-400, -200});
  with<image>(pad);
  event_trigger& t = with<event_trigger>(pad);
  std::vector<std::string> seen;
  // last_event is read inside the listener, so it must be filled in before the event fires.
  t.on_pointer_down.add_listener([&] { seen.push_back(fmt::format("down {}", t.last_event().pointer_id)); });
  t.on_pointer_up.add_listener([&] { seen.push_back("up"); });
  t.on_click.add_listener([&] { seen.push_back("click"); });
  t.on_begin_drag.add_listener([&] { seen.push_back("begin drag"); });
  t.on_drag.add_listener([&] { seen.push_back("drag"); });
  t.on_end_drag.add_listener([&] { seen.push_back("end drag"); });
  // A tap has no movement, so none of the three drag events may show up.
  tap(centre_of(pad), 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 4", "up", "click"}));
  seen.clear();
  // The 60 px stay within the pad's half width of 100, so the finger lifts over the pad. That is
  // why a click is still reported after the drag, between up and end drag.
  drag(centre_of(pad), centre_of(pad) + vec2(60, 0), 3, 4);
  // 20 px a step: the drag starts on the first move (past 10 px), then each move drags.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"down 4", "begin drag", "drag", "drag", "drag", "up", "click", "end drag"}));
}

}  // namespace
}  // namespace km::ui_test
