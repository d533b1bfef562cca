// The overlay's GL pass on a real (hidden) window: drawn last, over the UI canvases and the
// screen quads, with its button's label legible, and a content picture upright. Skipped where
// no GL context can be made. Leaves overlay_pass.png for a person to look at.
#include <memory>
#include <string>
#include <vector>

#include "../render/gl_test_support.h"
#include "platform/overlay/overlay.h"
#include "platform/render/gl/gl_ui_pass.h"
#include "platform/ui/ui.h"

namespace km::overlay_test {
namespace {

class OverlayPass : public render_test::gl_fixture {
 protected:
  void SetUp() override {
    KM_OPEN_GL_OR_SKIP(320, 180);
    overlay_ = std::make_unique<overlay::overlay_system>(e, in);
    overlay_->attach(shown_->renderer());
    ui_ = std::make_unique<ui::ui_system>(e, content_.get());
    render::install_gl_ui_pass(shown_->renderer());
    camera* cam = e.create_object("Camera").add_component<camera>();
    cam->set_clear_flags(camera_clear::solid_color);
    cam->set_background_color({0.0f, 0.0f, 0.0f, 1});
  }
  void TearDown() override {
    ui_.reset();
    overlay_.reset();
  }
  void frame_and_read() {
    // A screen quad over the right half, queued for this frame as an effect would queue it.
    shown_->renderer().draw_screen_quad({{160.0f, 0.0f, 160.0f, 180.0f}, nullptr, {0.0f, 1.0f, 0.0f, 1.0f}, {}});
    e.frame(1.0f / 60.0f);
    pixels_ = shown_->renderer().read_frame(width_, height_);
  }
  // Pixels from the TOP left, as the overlay counts.
  color32 at(int x, int y) const {
    const std::uint8_t* q =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    return {q[0], q[1], q[2], q[3]};
  }

  std::unique_ptr<overlay::overlay_system> overlay_;
  std::unique_ptr<ui::ui_system> ui_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(OverlayPass, draws_last_over_the_ui_and_the_screen_quads) {
  // A red UI panel over the whole screen.
  game_object& c = e.create_object("Canvas");
  c.set_layer(5);
  c.add_component<ui::rect_transform>();
  c.add_component<ui::canvas>();
  game_object& panel = e.create_object("Panel");
  panel.tf().set_parent(&c.tf(), false);
  auto* rt = panel.add_component<ui::rect_transform>();
  rt->set_anchors(vec2(0.0f), vec2(1.0f));
  rt->set_size_delta(vec2(0.0f));
  panel.add_component<ui::image>()->colour = {1.0f, 0.0f, 0.0f, 1.0f};

  // The overlay's design is the screen itself here: 320 x 180.
  overlay_->add_drawer(0, [](overlay::gui& g) {
    g.set_design_size({320.0f, 180.0f});
    g.box({120.0f, 20.0f, 80.0f, 40.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    g.button({20.0f, 100.0f, 120.0f, 60.0f}, "FIRE", overlay::button_style{.text_size = 30.0f});
    g.picture({240.0f, 100.0f, 60.0f, 60.0f}, "ui/icon_star.png");
  });
  frame_and_read();
  frame_and_read();
  ASSERT_EQ(width_, 320);
  std::string why;
  shown_->renderer().write_screenshot(render_test::picture_path("overlay_pass.png"), why);

  EXPECT_EQ(at(40, 10), (color32{255, 0, 0, 255})) << "the UI panel, where nothing covers it";
  EXPECT_EQ(at(300, 10), (color32{0, 255, 0, 255})) << "the screen quad over the UI";
  EXPECT_EQ(at(140, 40), (color32{0, 0, 255, 255})) << "the overlay's box over the UI";
  EXPECT_EQ(at(180, 40), (color32{0, 0, 255, 255})) << "and over the screen quad";

  // The button: its dark face, with the label's light glyphs in the middle.
  const color32 face = at(26, 106);
  EXPECT_LT(face.r, 80);
  EXPECT_LT(face.b, 80);
  int light = 0;
  for (int y = 100; y < 160; ++y)
    for (int x = 20; x < 140; ++x)
      if (const color32 p = at(x, y); p.r > 180 && p.g > 180 && p.b > 180) ++light;
  EXPECT_GT(light, 60) << "the label's glyphs";
  EXPECT_LT(light, 120 * 60 / 3) << "glyphs, not a filled rectangle";

  // The star (white on transparent) stands upright: white under its top point, the screen
  // quad's green between its legs and in the picture's corner.
  EXPECT_GT(at(269, 114).r, 200) << "the star's top point";
  EXPECT_GT(at(269, 114).b, 200) << "the star's top point";
  EXPECT_EQ(at(269, 152), (color32{0, 255, 0, 255})) << "between the star's legs";
  EXPECT_EQ(at(242, 102), (color32{0, 255, 0, 255})) << "a transparent corner of the picture";
}

}  // namespace
}  // namespace km::overlay_test
