// Sliders, toggles and scroll lists, worked by pointer samples on their tracks and viewports.
#include "ui_test_support.h"

namespace km::ui_test {
namespace {

// A slider 400 by 40 in the screen's centre: track, fill area with fill, handle area with handle.
class UiSlider : public ui_fixture {
 protected:
  // The areas stretch with the track, while the fill and handle rects are handed to the slider,
  // which places them from its value. Tests find the pieces by path, such as
  // Hud/Zoom/FillArea/Fill, so these names and their nesting must stay as they are.
  UiSlider() {
    game_object& c = make_canvas("Hud");
    game_object& s = make_element("Zoom", c, {400, 40});
    with<image>(s);
    game_object& fill_area = make_element("FillArea", s, {0, 0});
    // Anchors at opposite corners with a zero size delta give the area its parent's whole size, so
    // it follows when a test resizes the track.
    rt(fill_area).set_anchors({0, 0}, {1, 1});
    rt(fill_area).set_size_delta({0, 0});
    game_object& fill = make_element("Fill", fill_area, {0, 0});
    rt(fill).set_size_delta({0, 0});
    with<image>(fill);
    game_object& handle_area = make_element("HandleArea", s, {0, 0});
    rt(handle_area).set_anchors({0, 0}, {1, 1});
    rt(handle_area).set_size_delta({0, 0});
    game_object& handle = make_element("Handle", handle_area, {30, 40});
    with<image>(handle);
    slider_ = &with<slider>(s);
    slider_->fill_rect = &rt(fill);
    slider_->handle_rect = &rt(handle);
    // The start value goes in silently and before the listener is added, so values_ is empty when
    // a test begins.
    slider_->set_value_without_notify(0.0f);
    slider_->on_value_changed.add_listener([this] { values_.push_back(slider_->value()); });
  }
  // The screen point at fraction f along the track.
  vec2 along(float f) {
    // Layout runs first because a test may just have changed the slider; the rectangle read next
    // would otherwise be stale. With a track 400 wide, f = 0.25 lies 100 px from its left edge.
    ui.layout();
    const rect r = rt(at("Hud/Zoom")).screen_rect();
    return vec2(r.x + r.width * f, r.center().y);
  }
  slider* slider_ = nullptr;
  std::vector<float> values_;
};

// Covers the two horizontal directions. The tapped fraction counts from the left, so a slider
// reading right to left gives 1 - 0.25 = 0.75 for the same point.
TEST_F(UiSlider, pressing_the_track_sets_the_value_in_each_direction) {
  struct row {
    slider_direction direction;
    float at;  // fraction along the track from the left
    float expected;
  };
  const row rows[] = {{slider_direction::left_to_right, 0.25f, 0.25f},
                      {slider_direction::right_to_left, 0.25f, 0.75f},
                      {slider_direction::left_to_right, 0.9f, 0.9f},
                      {slider_direction::right_to_left, 0.9f, 0.1f}};
  for (const row& r : rows) {
    slider_->direction = r.direction;
    // No row expects 0.5, so a tap that did nothing would fail. It also puts the 30-wide handle at
    // 200 px, clear of the taps at 100 and 360; a press on the handle keeps its offset instead of
    // moving the value to the finger.
    slider_->set_value_without_notify(0.5f);
    tap(along(r.at));
    EXPECT_NEAR(slider_->value(), r.expected, 0.01f) << static_cast<int>(r.direction) << " at " << r.at;
  }
}

// Screen y grows upwards, so the tap at a fifth of the height reads 0.2 from the bottom and 1 -
// 0.2 = 0.8 from the top.
TEST_F(UiSlider, a_standing_slider_reads_its_value_upwards_or_downwards) {
  rt(at("Hud/Zoom")).set_size_delta({40, 400});
  ui.layout();
  const rect r = rt(at("Hud/Zoom")).screen_rect();
  // The order counts: the fill checks after the loop rely on top_to_bottom coming last and leaving
  // the value at 0.8.
  for (const auto& [direction, expected] :
       {std::pair{slider_direction::bottom_to_top, 0.2f}, std::pair{slider_direction::top_to_bottom, 0.8f}}) {
    slider_->direction = direction;
    tap(vec2(r.center().x, r.y + r.height * 0.2f));
    EXPECT_NEAR(slider_->value(), expected, 0.01f);
  }
  // The fill grows from the top down when the slider reads downwards.
  ui.layout();
  const rect fill = rt(at("Hud/Zoom/FillArea/Fill")).screen_rect();
  EXPECT_NEAR(fill.y_max(), r.y_max(), 0.01f);
  // A value of 0.8 on a track 400 high fills 320 units, hanging from the top edge.
  EXPECT_NEAR(fill.height, 0.8f * 400.0f, 0.01f);
}

TEST_F(UiSlider, dragging_moves_the_fill_and_handle_and_tells_each_change) {
  slider_->min_value = 1.0f;
  slider_->max_value = 5.0f;
  slider_->whole_numbers = true;
  slider_->set_value_without_notify(1.0f);
  // Emptied here so that the comparison below sees just what the drag reports.
  values_.clear();
  // Eight steps of 50 px each move the raw value by 4 / 8 = 0.5. Moves that round to the number
  // already held must stay silent, which is why eight moves leave four entries in values_.
  drag(along(0.0f), along(1.0f), 8);
  EXPECT_EQ(slider_->value(), 5.0f);
  EXPECT_EQ(values_, (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f})) << "whole numbers change in whole steps";
  // The fill reaches the handle's centre, the handle sits at the right end.
  ui.layout();
  EXPECT_NEAR(rt(at("Hud/Zoom/FillArea/Fill")).screen_rect().x_max(), along(1.0f).x, 0.01f);
  EXPECT_NEAR(rt(at("Hud/Zoom/HandleArea/Handle")).world_center().x, along(1.0f).x, 0.01f);
  // In the range 1 to 5, a value of 3 lies at (3 - 1) / (5 - 1) = 0.5, so the fill takes half of
  // the 400 units.
  slider_->set_value(3.0f);
  ui.layout();
  EXPECT_NEAR(rt(at("Hud/Zoom/FillArea/Fill")).screen_rect().width, 200.0f, 0.01f);
}

// The press is 10 px right of the centre, inside the handle's half width of 15. Were the handle to
// centre itself on the finger, the value would shift by 10 / 400 = 0.025, far more than the
// tolerance of 0.001.
TEST_F(UiSlider, grabbing_the_handle_off_centre_does_not_jump_it) {
  slider_->set_value(0.5f);
  ui.layout();
  const vec2 handle = vec2(rt(at("Hud/Zoom/HandleArea/Handle")).world_center());
  press(handle + vec2(10, 0));
  EXPECT_NEAR(slider_->value(), 0.5f, 0.001f);
  release(handle + vec2(10, 0));
}

TEST_F(UiSlider, a_content_call_without_an_argument_receives_the_value) {
  // The fill bar of a progress display, driven by the slider as content wires it.
  game_object& bar = make_element("Progress", at("Hud"), {300, 20}, {0, -100});
  image& fill = with<image>(bar);
  fill.type = image_type::filled;
  fill.fill_amount = 0.0f;
  // The call names its target object and method as text, and the empty braces leave its argument
  // as monostate. That emptiness is what lets the event pass its own value at each firing.
  slider_->on_value_changed.persistent_calls().push_back({ref<game_object>(&bar), "set_fill_amount", {}});
  tap(along(0.75f));
  EXPECT_NEAR(fill.fill_amount, 0.75f, 0.01f);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(slider_->on_value_changed.persistent_calls()[0].argument))
      << "the authored call must keep its empty argument";
  // A second, different value shows that the first was not stored in the call; otherwise the bar
  // would stay at 0.75.
  tap(along(0.5f));
  EXPECT_NEAR(fill.fill_amount, 0.5f, 0.01f);
}

TEST_F(UiSlider, the_finger_on_the_slider_belongs_to_it_until_released) {
  const vec2 start = along(0.1f);
  // A sample is handed in first and acted on by the frame that follows, so ownership can be asked
  // about after frame().
  ui.inject({2, start, pointer_phase::began});
  frame();
  EXPECT_EQ(ui.events().owner_of(2), &at("Hud/Zoom"));
  // Dragging far off the slider keeps working it, and the finger stays the slider's.
  ui.inject({2, start + vec2(300, 250), pointer_phase::moved});
  frame();
  EXPECT_EQ(ui.events().owner_of(2), &at("Hud/Zoom"));
  // The finger started 40 px along the track and moved 300 to the right, so it stands at 340 / 400
  // = 0.85. The 250 px upwards leave the track's height far behind and do not count.
  EXPECT_GT(slider_->value(), 0.8f);
  ui.inject({2, start + vec2(300, 250), pointer_phase::ended});
  frame();
  EXPECT_EQ(ui.events().owner_of(2), nullptr);
}

class UiToggle : public ui_fixture {};

// The toggle starts on, so the first click turns it off and the second on again; the recorded
// states are false, then true.
TEST_F(UiToggle, a_click_flips_it_shows_the_checkmark_and_passes_the_state) {
  game_object& c = make_canvas();
  game_object& box = make_element("Sound", c, {60, 60});
  with<image>(box);
  game_object& check = make_element("Check", box, {40, 40});
  image& mark = with<image>(check);
  // The mark lies over the middle of the box, where the click lands. Taken out of hit testing, it
  // leaves the box as the element that is hit.
  mark.raycast_target = false;
  toggle& t = with<toggle>(box);
  t.checkmark = &mark;
  std::vector<bool> states;
  // The listener reads is_on itself, so the recorded states also prove that the flag has changed
  // before the event fires.
  t.on_value_changed.add_listener([&] { states.push_back(t.is_on); });
  click("Canvas/Sound");
  EXPECT_FALSE(t.is_on);
  EXPECT_FALSE(mark.enabled());
  click("Canvas/Sound");
  EXPECT_TRUE(t.is_on);
  EXPECT_TRUE(mark.enabled());
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

// A vertical list: a 300 by 400 viewport holding 10 rows of 100 units in a fitted column.
class UiScrollList : public ui_fixture {
 protected:
  // Ten buttons are stacked in a column that measures its own height, then the finished content is
  // handed to the scroll list. The list scrolls by moving the content under the mask.
  UiScrollList() {
    game_object& c = make_canvas("Shop");
    game_object& view = make_element("List", c, {300, 400});
    with<image>(view);
    with<rect_mask>(view);
    game_object& content = make_element("Content", view, {300, 0}, {0, 0}, {0.5f, 1});
    // Anchor and pivot both sit at the top middle, so an anchored y of 0 lines up the two top
    // edges and the content grows downwards.
    rt(content).set_pivot({0.5f, 1});
    vertical_layout& column = with<vertical_layout>(content);
    // The content is created with height 0; fitting raises it to 10 * 100 = 1000, which leaves
    // 1000 - 400 = 600 units to scroll.
    column.fit_content = true;
    column.stretch_children = true;
    for (int i = 0; i < 10; ++i) {
      game_object& row = make_element(fmt::format("Item{}", i), content, {300, 100});
      with<image>(row);
      // The index is captured by value, so each row reports its own number after the loop has
      // ended.
      with<button>(row).on_click.add_listener([this, i] { clicked_.push_back(i); });
    }
    list_ = &with<scroll_list>(view);
    list_->content = &rt(content);
    // The sizes come from layout, so it runs before a test reads a position or starts a drag.
    ui.layout();
  }
  // How far the list is scrolled: 0 at the top, growing as the content moves up, 600 at the
  // bottom.
  float offset() { return rt(at("Shop/List/Content")).anchored_position().y; }
  vec2 middle() { return centre_of(at("Shop/List")); }
  scroll_list* list_ = nullptr;
  std::vector<int> clicked_;
};

TEST_F(UiScrollList, a_drag_scrolls_and_steals_the_press_from_the_row_under_it) {
  // Without inertia the content stops with the finger, so the offset can be compared with the
  // distance dragged.
  list_->inertia = false;
  drag(middle(), middle() + vec2(0, 150), 5);
  EXPECT_NEAR(offset(), 150.0f, 0.5f);
  EXPECT_TRUE(clicked_.empty()) << "a row dragged over is not clicked";
  // A plain tap still clicks the row under it: item 3 now sits in the middle (150 + 200 down).
  click("Shop/List");
  EXPECT_EQ(clicked_, (std::vector<int>{3}));
}

TEST_F(UiScrollList, a_sideways_list_scrolls_sideways_only) {
  // Turn the list into a row: content 1000 wide in a 300-wide view.
  game_object& content = at("Shop/List/Content");
  // The column would go on fitting the content's height, so it is turned off before the size is
  // set by hand.
  content.get_component<vertical_layout>()->set_enabled(false);
  // Anchor and pivot at the left middle make x = 0 the left end. The right end is then 300 - 1000
  // = -700.
  rt(content).set_anchors({0, 0.5f}, {0, 0.5f});
  rt(content).set_pivot({0, 0.5f});
  rt(content).set_size_delta({1000, 400});
  rt(content).set_anchored_position({0, 0});
  list_->horizontal = true;
  list_->vertical = false;
  list_->movement = movement_type::clamped;
  list_->inertia = false;
  // The drag also goes 80 px down; with vertical scrolling off, y has to stay at 0.
  drag(middle(), middle() + vec2(-250, -80));
  EXPECT_TRUE(near2(rt(content).anchored_position(), vec2(-250, 0), 0.5f));
  // From -250 another 600 would reach -850, and clamping holds it at -700.
  drag(middle(), middle() + vec2(-600, 0));
  EXPECT_TRUE(near2(rt(content).anchored_position(), vec2(-700, 0), 0.5f)) << "kept at the right end";
  EXPECT_NEAR(list_->normalized_position().x, 1.0f, 0.001f);
  // Half of the 700 units of travel puts the content at -350.
  list_->set_normalized_position({0.5f, 0});
  EXPECT_TRUE(near2(rt(content).anchored_position(), vec2(-350, 0), 0.5f));
}

TEST_F(UiScrollList, clamped_lists_stay_between_their_ends) {
  list_->movement = movement_type::clamped;
  list_->inertia = false;
  drag(middle(), middle() + vec2(0, -200));
  EXPECT_NEAR(offset(), 0.0f, 0.01f) << "past the top";
  // One drag of 500 would stop 100 short of the end at 600; the second runs past it and is held
  // there.
  drag(middle(), middle() + vec2(0, 500));
  drag(middle(), middle() + vec2(0, 500));
  EXPECT_NEAR(offset(), 600.0f, 0.01f) << "past the bottom: 1000 of content in 400 of view";
  // The vertical position reads 0 at the bottom end, whereas the horizontal one reads 1 at the
  // right end.
  EXPECT_NEAR(list_->normalized_position().y, 0.0f, 0.001f);
}

TEST_F(UiScrollList, an_elastic_end_gives_a_little_and_springs_back_while_paused) {
  // Game time stands still for the whole test, so the spring can only return if it runs on real
  // time.
  e.set_time_scale(0.0f);
  list_->inertia = false;
  press(middle());
  // Five moves of 40 px pull the list 200 px past its top. The finger stays down, so the stretch
  // is measured before the spring can act.
  for (int i = 1; i <= 5; ++i)
    pointer(mouse_pointer, middle() + vec2(0, -40.0f * static_cast<float>(i)), pointer_phase::moved);
  const float stretched = offset();
  EXPECT_LT(stretched, -20.0f);
  EXPECT_GT(stretched, -200.0f) << "a rubber band gives less than the finger moved";
  release(middle() + vec2(0, -200));
  frames(60);
  EXPECT_NEAR(offset(), 0.0f, 0.5f);
  EXPECT_NEAR(list_->overshoot().y, 0.0f, 0.5f);
}

// Each speed is the distance covered in a single frame: one right after the release, the other ten
// frames later. The later one must be smaller but not yet zero, which tells a fading glide from a
// sudden stop.
TEST_F(UiScrollList, a_flick_glides_on_and_slows_down) {
  drag(middle(), middle() + vec2(0, 120), 4);
  const float at_release = offset();
  frame();
  const float speed1 = offset() - at_release;
  frames(10);
  const float before = offset();
  frame();
  const float speed2 = offset() - before;
  EXPECT_GT(speed1, 1.0f) << "no glide after the flick";
  EXPECT_LT(speed2, speed1);
  EXPECT_GT(speed2, 0.0f);
}

TEST_F(UiScrollList, with_a_snap_step_it_comes_to_rest_on_a_whole_row) {
  list_->snap_step = {0.0f, 100.0f};
  drag(middle(), middle() + vec2(0, 140), 4);
  // At 60 frames a second this is three seconds, time for the glide to end and the snap to settle.
  frames(180);
  EXPECT_NEAR(std::fmod(offset(), 100.0f), 0.0f, 0.05f) << offset();
  // An offset of 0 would pass the remainder check too, so this rules out a list that fell back to
  // its first row.
  EXPECT_GE(offset(), 99.0f);
  // Compared exactly: the list must stop, not creep towards the row for ever.
  EXPECT_EQ(list_->velocity(), vec2(0.0f));
}

TEST_F(UiScrollList, rows_outside_the_viewport_are_cut_from_the_draw_list_and_not_hit) {
  const draw_list& list = ui.build_draw_list();
  // The rect mask on the viewport supplies the one clip, and the assertion guards the index below.
  ASSERT_EQ(list.clips.size(), 1u);
  const rect view = list.clips[0];
  int rows_drawn = 0;
  for (const draw_quad& q : list.quads) {
    if (q.clip != 0) continue;
    ++rows_drawn;
    // The quads themselves are trimmed to the viewport, so every corner has to lie within it, give
    // or take rounding.
    for (const vec3& p : q.corners) {
      EXPECT_GE(p.y, view.y_min() - 0.001f);
      EXPECT_LE(p.y, view.y_max() + 0.001f);
    }
  }
  EXPECT_EQ(rows_drawn, 4 + 1) << "four rows show, and the viewport's own image is not under its mask";
  // Item 5 lies below the viewport: a tap there reaches nothing of the list.
  tap(vec2(rt(at("Shop/List/Content/Item5")).world_center()));
  // Row 5 spans 500 to 600 units below the list's top, so its centre is 150 below the lower edge
  // of the 400-high viewport. The button still exists there, and it is the mask that keeps the tap
  // from it.
  EXPECT_TRUE(clicked_.empty());
}

}  // namespace
}  // namespace km::ui_test
