// Rect transforms and canvases: anchors place elements against the screen's edges at any
// resolution, world positions on a screen-space canvas are screen pixels, and moves made on the
// transform become the anchored position.
#include "platform/core/service.h"
#include "ui_test_support.h"

namespace km::ui_test {
namespace {

class UiRectTransform : public ui_fixture {};

TEST_F(UiRectTransform, anchors_pin_elements_to_the_screen_at_any_resolution) {
  struct row {
    const char* name;
    vec2 anchor;
    vec2 pivot;
    vec2 anchored;
    vec2 expected_at_1280;  // pivot's screen point, pixels
  };
  const row rows[] = {
      {"top right corner", {1, 1}, {1, 1}, {-10, -10}, {1270, 710}},
      {"bottom left corner", {0, 0}, {0, 0}, {20, 30}, {20, 30}},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 360}},
      {"left edge middle", {0, 0.5f}, {0, 0.5f}, {16, -40}, {16, 320}},
  };
  game_object& c = make_canvas();
  canvas_scaler& scaler = with<canvas_scaler>(c);
  scaler.reference_resolution = {1280, 720};
  scaler.match_width_or_height = 1.0f;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    game_object& el = make_element(r.name, c, {100, 50}, r.anchored, r.anchor);
    rt(el).set_pivot(r.pivot);
    service<platform_info>()->screen_width = 1280;
    service<platform_info>()->screen_height = 720;
    ui.layout();
    EXPECT_TRUE(near2(vec2(el.tf().position()), r.expected_at_1280));
    // At 1920x1080 the canvas is 1.5 times bigger: the same offset from the same edge.
    service<platform_info>()->screen_width = 1920;
    service<platform_info>()->screen_height = 1080;
    ui.layout();
    const vec2 edge = r.anchor * vec2(1920, 1080);
    EXPECT_TRUE(near2(vec2(el.tf().position()), edge + r.anchored * 1.5f, 0.02f));
    EXPECT_TRUE(near2(rt(el).screen_rect().size(), vec2(150, 75), 0.02f));
  }
}

TEST_F(UiRectTransform, a_move_to_a_screen_point_becomes_the_anchored_position) {
  game_object& c = make_canvas();
  game_object& marker = make_element("Marker", c, {40, 40}, {0, 0}, {1, 0});
  ui.layout();
  marker.tf().set_position(vec3(1000, 200, 0));
  // Read at once, before any layout pass: the element says where it now is.
  EXPECT_TRUE(near2(rt(marker).anchored_position(), vec2(1000 - 1280, 200)));
  ui.layout();
  EXPECT_TRUE(near2(vec2(marker.tf().position()), vec2(1000, 200))) << "the layout pass moved it back";
  // Anchored to the bottom-right corner, it keeps its place against that corner when the screen widens.
  service<platform_info>()->screen_width = 1600;
  ui.layout();
  EXPECT_TRUE(near2(vec2(marker.tf().position()), vec2(1000 + 320, 200)));
  // And an anchored position set in code reads back from the transform at once.
  rt(marker).set_anchored_position({-50, 60});
  EXPECT_TRUE(near2(vec2(marker.tf().position()), vec2(1550, 60)));
}

TEST_F(UiRectTransform, stretched_anchors_follow_the_parent_and_children_follow_both) {
  game_object& c = make_canvas();
  game_object& bar = make_element("Bar", c, {-40, 60}, {0, -40}, {0, 1});
  rt(bar).set_anchors({0, 1}, {1, 1});
  rt(bar).set_size_delta({-40, 60});  // 20 units in from each side, 60 tall
  game_object& icon = make_element("Icon", bar, {30, 30}, {-15, 0}, {1, 0.5f});
  ui.layout();
  EXPECT_TRUE(near2(rt(bar).size(), vec2(1240, 60)));
  EXPECT_TRUE(near2(vec2(bar.tf().position()), vec2(640, 680)));
  EXPECT_TRUE(near2(vec2(icon.tf().position()), vec2(1260 - 15, 680)));
  service<platform_info>()->screen_width = 800;
  ui.layout();
  EXPECT_TRUE(near2(rt(bar).size(), vec2(760, 60)));
  EXPECT_TRUE(near2(vec2(icon.tf().position()), vec2(780 - 15, 680)));
}

TEST_F(UiRectTransform, rotation_and_a_flipped_scale_turn_the_corners) {
  game_object& c = make_canvas();
  game_object& arrow = make_element("Arrow", c, {100, 20}, {0, 0});
  arrow.tf().set_local_euler_angles(vec3(0, 0, 90));
  ui.layout();
  const rect turned = rt(arrow).screen_rect();
  EXPECT_TRUE(near2(turned.size(), vec2(20, 100), 0.01f));
  arrow.tf().set_local_euler_angles(vec3(0));
  arrow.tf().set_local_scale(vec3(1, -1, 1));
  ui.layout();
  const auto corners = rt(arrow).world_corners();
  EXPECT_GT(corners[0].y, corners[3].y) << "a flipped element's bottom edge is drawn on top";
  EXPECT_TRUE(near2(rt(arrow).screen_rect().size(), vec2(100, 20)));
}

TEST(UiCanvasScaler, matches_width_height_or_between_on_a_log_scale) {
  struct row {
    float match;
    int w, h;
    float expected;
  };
  const row rows[] = {
      {0.0f, 2560, 720, 2.0f},   // width only
      {1.0f, 2560, 720, 1.0f},   // height only
      {0.5f, 2560, 1440, 2.0f},  // same aspect: both agree
      {0.5f, 2560, 720, std::sqrt(2.0f)},
      {0.5f, 1280, 1440, std::sqrt(2.0f)},
  };
  canvas_scaler s;
  s.reference_resolution = {1280, 720};
  for (const row& r : rows) {
    s.match_width_or_height = r.match;
    EXPECT_NEAR(s.factor_for(r.w, r.h), r.expected, 1e-4f) << r.match << " " << r.w << "x" << r.h;
  }
  s.mode = scale_mode::constant_pixel_size;
  s.scale_factor = 3.0f;
  EXPECT_EQ(s.factor_for(100, 100), 3.0f);
}

TEST_F(UiRectTransform, world_space_canvas_corners_are_in_the_world) {
  // Built the way a loader builds it: fields first, then placed by its transform.
  game_object& c = e.create_object("HealthBar");
  c.tf().set_position(vec3(5, 2, 10));
  auto& root = with<rect_transform>(c);
  root.set_size_delta({100, 10});
  with<canvas>(c).mode = render_mode::world_space;
  c.tf().set_local_scale(vec3(0.01f));
  game_object& fill = make_element("Fill", c, {0, 0});
  rt(fill).set_anchors({0, 0}, {1, 1});
  rt(fill).set_size_delta({0, 0});
  with<image>(fill);
  const draw_list& list = ui.build_draw_list();
  ASSERT_EQ(list.canvases.size(), 1u);
  EXPECT_TRUE(list.canvases[0].world_space);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_NEAR(list.quads[0].corners[0].x, 4.5f, 1e-4f);
  EXPECT_NEAR(list.quads[0].corners[2].y, 2.05f, 1e-4f);
  EXPECT_NEAR(list.quads[0].corners[2].z, 10.0f, 1e-4f);
  // A fill shrunk by its scale (the health bar's way) shrinks from its pivot.
  rt(fill).set_pivot({0, 0.5f});
  fill.tf().set_local_scale(vec3(0.25f, 1, 1));
  const draw_list& shrunk = ui.build_draw_list();
  EXPECT_NEAR(shrunk.quads[0].corners[1].x - shrunk.quads[0].corners[0].x, 0.25f, 1e-4f);
}

}  // namespace
}  // namespace km::ui_test
