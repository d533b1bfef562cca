// The GL UI pass on a real (hidden) window: a screen-space canvas's image lands on its pixels
// in its colour over the camera's picture, a label's glyphs show light on a dark panel, and a
// null renderer takes no pass. Skipped where no GL context can be made.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "platform/render/gl/gl_ui_pass.h"
#include "platform/ui/ui.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

class UiPass : public gl_fixture {
 protected:
  void SetUp() override {
    if (!open(320, 180)) GTEST_SKIP() << "no GL 3.3 context on this machine: " << why_;
    ui::register_types();
    std::string error;
    auto face = text::font_face::from_file(content_root() / "fonts/DejaVuSans.ttf", error);
    ASSERT_TRUE(face) << error;
    font_ = std::make_shared<text::font>(std::vector<std::shared_ptr<text::font_face>>{face});
    text::font::set_default_font(font_);
    ui_ = std::make_unique<ui::ui_system>(e, content_.get());
    render::install_gl_ui_pass(shown_->renderer());

    camera* cam = e.create_object("Camera").add_component<camera>();
    cam->set_clear_flags(camera_clear::solid_color);
    cam->set_background_color({0.2f, 0.2f, 0.2f, 1});
  }
  void TearDown() override {
    ui_.reset();
    text::font::set_default_font(nullptr);
  }

  game_object& canvas_object() {
    game_object& o = e.create_object("Canvas");
    o.set_layer(5);
    o.add_component<ui::rect_transform>();
    o.add_component<ui::canvas>();
    return o;
  }
  // An element of `size` pixels whose centre sits at `centre` (pixels from the bottom left).
  game_object& element(std::string_view name, game_object& parent, vec2 size, vec2 centre) {
    game_object& o = e.create_object(name);
    o.tf().set_parent(&parent.tf(), false);
    auto* rt = o.add_component<ui::rect_transform>();
    rt->set_anchors(vec2(0.0f), vec2(0.0f));
    rt->set_size_delta(size);
    rt->set_anchored_position(centre);
    return o;
  }

  void frame_and_read() {
    e.frame(1.0f / 60.0f);
    pixels_ = shown_->renderer().read_frame(width_, height_);
  }
  // Pixels from the bottom left, like the UI's coordinates.
  color32 at(int x, int y) const {
    const std::uint8_t* q = &pixels_[(static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                                      static_cast<std::size_t>(x)) *
                                     4];
    return {q[0], q[1], q[2], q[3]};
  }
  int light_pixels_in(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (const color32 c = at(x, y); c.r > 160 && c.g > 160 && c.b > 160) ++n;
    return n;
  }

  std::shared_ptr<text::font> font_;
  std::unique_ptr<ui::ui_system> ui_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

testing::AssertionResult ui_close(color32 got, color32 want, int tolerance = 6) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << int{got.r} << ", " << int{got.g} << ", " << int{got.b} << "), want ("
                                     << int{want.r} << ", " << int{want.g} << ", " << int{want.b} << ")";
}

TEST_F(UiPass, draws_an_image_at_its_rectangle_and_a_label_in_light_glyphs) {
  game_object& c = canvas_object();
  // A sprite picture (uploaded by the pass) tinted half: pure blue times the tint's green.
  auto pic = std::make_shared<ui::picture>(4, 4);
  for (std::size_t i = 0; i < pic->pixels().size(); i += 4) {
    auto& px = pic->pixels_for_writing();
    px[i] = 0, px[i + 1] = 255, px[i + 2] = 255, px[i + 3] = 255;
  }
  pic->touch();
  auto& icon = *element("Icon", c, {60, 40}, {60, 50}).add_component<ui::image>();
  icon.source = asset_ref<ui::sprite>(std::make_shared<ui::sprite>(pic, rect{0, 0, 4, 4}, vec4(0.0f)));
  icon.colour = color{1, 1, 0, 1};  // cyan picture x yellow tint = green
  game_object& panel = element("Panel", c, {180, 50}, {200, 130});
  panel.add_component<ui::image>()->colour = color{0, 0, 0, 1};
  game_object& title = element("Title", panel, {180, 50}, {90, 25});
  auto& label = *title.add_component<ui::text_label>();
  label.set_text("KESTREL");
  label.font_size = 32;
  label.colour = color{1, 1, 1, 1};
  label.alignment = text::text_anchor::middle_center;
  frame_and_read();
  ASSERT_EQ(width_, 320);
  ASSERT_EQ(height_, 180);
  const std::string picture = picture_path("km_ui_pass.png").string();
  std::string error;
  EXPECT_TRUE(shown_->renderer().write_screenshot(picture, error)) << error;

  // The icon covers x 30..90, y 30..70; the camera's grey everywhere around it.
  EXPECT_TRUE(ui_close(at(60, 50), {0, 255, 0, 255}));
  EXPECT_TRUE(ui_close(at(32, 32), {0, 255, 0, 255}));
  EXPECT_TRUE(ui_close(at(87, 67), {0, 255, 0, 255}));
  EXPECT_TRUE(ui_close(at(27, 50), {51, 51, 51, 255}));
  EXPECT_TRUE(ui_close(at(93, 50), {51, 51, 51, 255}));
  EXPECT_TRUE(ui_close(at(60, 73), {51, 51, 51, 255}));
  // The panel is black where no glyph is (its corners); the glyphs in its middle are light.
  EXPECT_TRUE(ui_close(at(112, 107), {0, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(288, 153), {0, 0, 0, 255}));
  const int light = light_pixels_in(110, 105, 290, 155);
  EXPECT_GT(light, 150) << "too few light pixels for seven 32-pixel capitals; see " << picture;
  EXPECT_LT(light, 180 * 50 / 2) << "the panel is mostly light; see " << picture;
  EXPECT_EQ(light_pixels_in(0, 0, 320, 100), 0);

  // A picture that changes is uploaded again: the icon turns red.
  for (std::size_t i = 0; i < pic->pixels().size(); i += 4) {
    auto& px = pic->pixels_for_writing();
    px[i] = 255, px[i + 1] = 0, px[i + 2] = 0;
  }
  pic->touch();
  frame_and_read();
  EXPECT_TRUE(ui_close(at(60, 50), {255, 0, 0, 255}));
}

TEST_F(UiPass, a_rotated_quad_is_scissored_to_its_mask) {
  game_object& c = canvas_object();
  game_object& viewport = element("Viewport", c, {100, 100}, {160, 90});
  viewport.add_component<ui::rect_mask>();
  game_object& spinner = element("Spinner", viewport, {200, 40}, {50, 50});
  spinner.add_component<ui::image>()->colour = color{1, 0, 0, 1};
  spinner.tf().set_euler_angles({0, 0, 30});
  frame_and_read();
  const std::vector<ui::draw_quad>& quads = ui_->frame_draw_list().quads;
  ASSERT_FALSE(quads.empty());
  // The mask spans x 110..210, y 40..140; the bar runs through its centre at 30 degrees.
  EXPECT_TRUE(ui_close(at(160, 90), {255, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(195, 110), {255, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(160, 130), {51, 51, 51, 255}));  // inside the mask, off the bar
  EXPECT_TRUE(ui_close(at(221, 125), {51, 51, 51, 255}));  // on the bar, past the mask
  EXPECT_TRUE(ui_close(at(100, 55), {51, 51, 51, 255}));
  bool kept_clip = false;
  for (const ui::draw_quad& q : quads) kept_clip = kept_clip || q.clip >= 0;
  EXPECT_TRUE(kept_clip) << "the rotated bar arrived cut, so the scissor went untested";
}

TEST_F(UiPass, raw_images_show_a_camera_target_and_a_renderer_texture) {
  auto target = std::make_shared<render_texture>(32, 32);
  camera* scope = e.create_object("Scope").add_component<camera>();
  scope->set_depth(-1);
  scope->set_target_texture(target);
  scope->set_clear_flags(camera_clear::solid_color);
  scope->set_background_color({1, 0.5f, 0, 1});
  const texture blue(2, 2, {0, 0, 255, 255});
  game_object& c = canvas_object();
  element("Scope", c, {60, 40}, {60, 50}).add_component<ui::raw_image>()->set_external_texture(target.get());
  element("Blue", c, {60, 40}, {200, 50}).add_component<ui::raw_image>()->set_external_texture(&blue);
  frame_and_read();
  EXPECT_TRUE(ui_close(at(60, 50), {255, 128, 0, 255}));
  EXPECT_TRUE(ui_close(at(200, 50), {0, 0, 255, 255}));
  EXPECT_TRUE(ui_close(at(130, 50), {51, 51, 51, 255}));
}

// The renderer and the passes share a texture's slot; a window opened after another has a
// context of its own, where the old name means nothing (or names another object), so the pass
// uploads it again rather than trusting the slot.
TEST_F(UiPass, a_texture_shown_in_an_earlier_window_is_uploaded_again_in_the_next) {
  const texture blue(2, 2, {0, 0, 255, 255});
  game_object& c = canvas_object();
  element("Blue", c, {60, 40}, {200, 50}).add_component<ui::raw_image>()->set_external_texture(&blue);
  frame_and_read();
  ASSERT_TRUE(ui_close(at(200, 50), {0, 0, 255, 255}));
  const std::uint64_t first_context = blue.gpu().context;

  ASSERT_TRUE(open_window(320, 180)) << why_;
  render::install_gl_ui_pass(shown_->renderer());
  frame_and_read();
  EXPECT_NE(blue.gpu().context, first_context);
  EXPECT_TRUE(ui_close(at(200, 50), {0, 0, 255, 255}));
  EXPECT_TRUE(ui_close(at(130, 50), {51, 51, 51, 255}));
}

// A world-space canvas is drawn with the main camera and hides behind nearer geometry.
TEST_F(UiPass, a_world_canvas_sits_in_the_scene_behind_nearer_things) {
  game_object& eye = e.create_object("Eye");
  eye.set_tag("MainCamera");
  camera* cam = eye.add_component<camera>();
  cam->set_clear_flags(camera_clear::solid_color);
  cam->set_background_color({0.2f, 0.2f, 0.2f, 1});
  game_object& board = canvas_object();
  board.get_component<ui::canvas>()->mode = ui::render_mode::world_space;
  board.get_component<ui::rect_transform>()->set_size_delta({4, 4});
  board.tf().set_position({0, 0, 5});
  game_object& fill = e.create_object("Fill");
  fill.tf().set_parent(&board.tf(), false);
  auto* rt = fill.add_component<ui::rect_transform>();
  rt->set_anchors(vec2(0.5f), vec2(0.5f));
  rt->set_size_delta({2, 2});
  fill.add_component<ui::image>()->colour = color{1, 0, 0, 1};
  game_object& blocker = e.create_object("Blocker");
  blocker.tf().set_position({0, 0, 3});
  blocker.tf().set_local_scale(vec3(0.3f));
  blocker.add_component<mesh_filter>()->shape = mesh_shape::box;
  auto m = std::make_shared<material>(shading::unlit);
  m->set_color("_Color", color{0, 0, 1, 1});
  blocker.add_component<mesh_renderer>()->set_shared_material(m);
  frame_and_read();
  ASSERT_EQ(camera::main(), cam);
  const vec3 centre = cam->world_to_screen_point({0, 0, 5});
  const vec3 side = cam->world_to_screen_point({0.8f, 0, 5});
  const vec3 off = cam->world_to_screen_point({1.5f, 0, 5});
  EXPECT_TRUE(ui_close(at(static_cast<int>(centre.x), static_cast<int>(centre.y)), {0, 0, 255, 255}));
  EXPECT_TRUE(ui_close(at(static_cast<int>(side.x), static_cast<int>(side.y)), {255, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(static_cast<int>(off.x), static_cast<int>(off.y)), {51, 51, 51, 255}));
}

// The UI sandbox through the pass: the last plain opaque quad nothing covers shows its own
// colour, and its labels put light glyphs on the screen.
TEST_F(UiPass, the_ui_sandbox_shows_its_panels_and_labels) {
  ASSERT_TRUE(scenes_->load_now("sandbox_ui"));
  for (int i = 0; i < 3; ++i) frame_and_read();
  const std::string picture = picture_path("km_ui_pass_sandbox.png").string();
  std::string error;
  EXPECT_TRUE(shown_->renderer().write_screenshot(picture, error)) << error;
  const ui::draw_list& list = ui_->frame_draw_list();
  ASSERT_FALSE(list.quads.empty());
  const ui::draw_quad* probe = nullptr;
  vec2 centre{0.0f};
  for (std::size_t i = list.quads.size(); i-- > 0 && !probe;) {
    const ui::draw_quad& q = list.quads[i];
    const vec2 lo = glm::min(vec2(q.corners[0]), vec2(q.corners[2])),
               hi = glm::max(vec2(q.corners[0]), vec2(q.corners[2]));
    if (q.texture.image || q.texture.external || q.tint.a < 1.0f || hi.x - lo.x < 8 || hi.y - lo.y < 8) continue;
    if (q.corners[1].y != q.corners[0].y || q.corners[3].x != q.corners[0].x) continue;  // rotated
    const vec2 mid = (lo + hi) * 0.5f;
    if (mid.x < 0 || mid.y < 0 || mid.x >= static_cast<float>(width_) || mid.y >= static_cast<float>(height_)) continue;
    bool covered = false;
    for (std::size_t j = i + 1; j < list.quads.size() && !covered; ++j) {
      vec2 a{1e9f}, b{-1e9f};
      for (const vec3& p : list.quads[j].corners) a = glm::min(a, vec2(p)), b = glm::max(b, vec2(p));
      covered = mid.x >= a.x - 1 && mid.x <= b.x + 1 && mid.y >= a.y - 1 && mid.y <= b.y + 1;
    }
    if (!covered) probe = &q, centre = mid;
  }
  ASSERT_TRUE(probe) << "no uncovered plain quad in the sandbox";
  EXPECT_TRUE(ui_close(at(static_cast<int>(centre.x), static_cast<int>(centre.y)), to_color32(probe->tint), 8))
      << "at " << centre.x << ", " << centre.y << "; see " << picture;
  EXPECT_GT(light_pixels_in(0, 0, width_, height_), 200) << "see " << picture;
}

// The scope's camera costs nothing while its view is hidden, and is drawn again the frame the
// view shows.
TEST_F(UiPass, a_camera_picture_is_drawn_only_while_something_shows_it) {
  auto target = std::make_shared<render_texture>(32, 32);
  camera* scope = e.create_object("Scope").add_component<camera>();
  scope->set_target_texture(target);
  scope->set_clear_flags(camera_clear::solid_color);
  scope->set_background_color({1, 0.5f, 0, 1});
  game_object& c = canvas_object();
  game_object& view = element("View", c, {60, 40}, {60, 50});
  view.add_component<ui::raw_image>()->set_external_texture(target.get());
  view.set_active(false);
  frame_and_read();
  EXPECT_EQ(target->frames_drawn, 0u);
  EXPECT_EQ(shown_->renderer().stats().cameras_skipped, 1);
  view.set_active(true);
  frame_and_read();
  EXPECT_EQ(target->frames_drawn, 1u);
  EXPECT_TRUE(ui_close(at(60, 50), {255, 128, 0, 255})) << "the view shows this frame's picture, not a stale one";
  view.set_active(false);
  frame_and_read();
  frame_and_read();
  EXPECT_EQ(target->frames_drawn, 1u);
}

// The zoomed scope covers the screen with its view and black around it: the main camera under it
// is not drawn. A cover that lets anything through (a gap, a see-through part) keeps it drawn.
TEST_F(UiPass, a_camera_the_ui_covers_with_opaque_quads_is_not_drawn) {
  auto target = std::make_shared<render_texture>(32, 32);
  camera* scope = e.create_object("Scope").add_component<camera>();
  scope->set_target_texture(target);
  scope->set_clear_flags(camera_clear::solid_color);
  scope->set_background_color({1, 0.5f, 0, 1});
  game_object& c = canvas_object();
  game_object& view = element("View", c, {100, 100}, {160, 90});
  view.add_component<ui::raw_image>()->set_external_texture(target.get());
  game_object& left = element("Left", c, {110, 180}, {55, 90});
  game_object& right = element("Right", c, {110, 180}, {265, 90});
  game_object& top = element("Top", c, {100, 40}, {160, 160});
  game_object& bottom = element("Bottom", c, {100, 40}, {160, 20});
  for (game_object* o : {&left, &right, &top, &bottom}) o->add_component<ui::image>()->colour = color{0, 0, 0, 1};
  struct cover_case {
    const char* name;
    std::function<void()> change;
    int skipped;
  };
  const cover_case cases[] = {
      {"closed", [] {}, 1},
      {"a gap under the top",
       [&] {
         top.get_component<ui::rect_transform>()->set_size_delta({100, 30});
       },
       0},
      {"closed again",
       [&] {
         top.get_component<ui::rect_transform>()->set_size_delta({100, 40});
       },
       1},
      {"a see-through side",
       [&] {
         left.get_component<ui::image>()->colour = color{0, 0, 0, 0.9f};
       },
       0},
  };
  for (const cover_case& k : cases) {
    SCOPED_TRACE(k.name);
    k.change();
    frame_and_read();
    EXPECT_EQ(shown_->renderer().stats().cameras_skipped, k.skipped);
    EXPECT_TRUE(ui_close(at(160, 90), {255, 128, 0, 255}));
    EXPECT_TRUE(ui_close(at(300, 170), {0, 0, 0, 255}));
  }
  EXPECT_TRUE(ui_close(at(40, 100), {5, 5, 5, 255}, 8)) << "the camera's grey through the see-through side";
}

// Below full scale only the 3D view is drawn with fewer pixels: a one-pixel UI line stays one
// pixel wide and sharp, and things still land where the camera's conversions say.
TEST_F(UiPass, the_ui_stays_sharp_at_half_render_scale) {
  game_object& eye = e.create_object("Eye");
  eye.set_tag("MainCamera");
  camera* cam = eye.add_component<camera>();
  cam->set_clear_flags(camera_clear::solid_color);
  cam->set_background_color({0.2f, 0.2f, 0.2f, 1});
  game_object& box = e.create_object("Box");
  box.tf().set_position({0, 0, 6});
  box.add_component<mesh_filter>()->shape = mesh_shape::box;
  auto m = std::make_shared<material>(shading::unlit);
  m->set_color("_Color", color{0, 0, 1, 1});
  box.add_component<mesh_renderer>()->set_shared_material(m);
  game_object& c = canvas_object();
  element("Line", c, {1, 60}, {100.5f, 90}).add_component<ui::image>()->colour = color{1, 1, 1, 1};
  struct scale_case {
    float setting, drawn;
  };
  for (const scale_case k : {scale_case{0.5f, 0.5f}, scale_case{1.0f, 1.0f}, scale_case{0.3f, 1.0f}}) {
    SCOPED_TRACE(k.setting);
    render::quality().render_scale = k.setting;
    frame_and_read();
    EXPECT_FLOAT_EQ(shown_->renderer().stats().render_scale, k.drawn);
    EXPECT_TRUE(ui_close(at(100, 90), {255, 255, 255, 255}));
    EXPECT_TRUE(ui_close(at(99, 90), {51, 51, 51, 255}, 2));
    EXPECT_TRUE(ui_close(at(101, 90), {51, 51, 51, 255}, 2));
    const vec3 centre = cam->world_to_screen_point({0, 0, 6});
    EXPECT_TRUE(ui_close(at(static_cast<int>(centre.x), static_cast<int>(centre.y)), {0, 0, 255, 255}));
    const vec3 beside = cam->world_to_screen_point({1.2f, 0, 6});
    EXPECT_TRUE(ui_close(at(static_cast<int>(beside.x), static_cast<int>(beside.y)), {51, 51, 51, 255}));
  }
}

// A full-screen vignette is cut to its rim: the picture looks the same as drawn whole.
TEST_F(UiPass, a_vignette_shows_its_rim_and_leaves_the_middle_alone) {
  auto pic = std::make_shared<ui::picture>(32, 18);
  auto& px = pic->pixels_for_writing();
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool rim = x < 4 || x >= 28 || y < 3 || y >= 15;
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4];
      p[0] = 255, p[1] = 0, p[2] = 0, p[3] = rim ? 255 : 0;
    }
  pic->touch();
  game_object& c = canvas_object();
  element("Vignette", c, {320, 180}, {160, 90}).add_component<ui::image>()->source =
      asset_ref<ui::sprite>(std::make_shared<ui::sprite>(pic, rect{0, 0, 32, 18}, vec4(0.0f)));
  frame_and_read();
  EXPECT_TRUE(ui_close(at(5, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(315, 90), {255, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(160, 175), {255, 0, 0, 255}));
  EXPECT_TRUE(ui_close(at(160, 90), {51, 51, 51, 255}, 0));
  EXPECT_TRUE(ui_close(at(60, 60), {51, 51, 51, 255}, 0));
}

TEST(UiPassNull, the_null_renderer_takes_no_pass_and_says_so) {
  engine e;
  auto r = render::make_null_renderer(e);
  log::mark();
  render::install_gl_ui_pass(*r);
  EXPECT_TRUE(logged_since_mark("the UI pass is not installed"));
  r->render_frame();
  EXPECT_EQ(r->stats().frame, 1u);
}

}  // namespace
}  // namespace km::render_test
