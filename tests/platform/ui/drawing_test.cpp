// The frame's draw list as the renderer receives it: canvases in order, quads in hierarchy
// order with their colours, sprites, slices and fills, labels drawn from the glyph atlas, and
// labels that show translated, shaped text.
#include <filesystem>

#include "platform/text/utf8.h"
#include "ui_test_support.h"

namespace km::ui_test {
namespace {

// Builds a sprite that covers a whole new picture of w by h pixels and shares ownership of it.
// With the default border of zero there are no slices.
std::shared_ptr<sprite> plain_sprite(int w, int h, vec4 border = vec4(0.0f)) {
  return std::make_shared<sprite>(std::make_shared<picture>(w, h),
                                  rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, border);
}

class UiDrawing : public ui_fixture {
 protected:
  // The default font is shared by the whole process and serves labels that are given no font of
  // their own. The fixture keeps font_ as well, so that a test can look into its atlas.
  UiDrawing() {
    std::string error;
    auto face =
        text::font_face::from_file(std::filesystem::path(KM_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", error);
    EXPECT_TRUE(face) << error;
    font_ = std::make_shared<text::font>(std::vector<std::shared_ptr<text::font_face>>{face});
    text::font::set_default_font(font_);
  }
  // Both settings are global and outlive the fixture, so they are cleared here for the next test,
  // even when an assertion ended this one early.
  ~UiDrawing() override {
    text::font::set_default_font(nullptr);
    set_text_provider(nullptr);
  }
  std::shared_ptr<text::font> font_;
};

// The canvases are created in the order Popup, Hud, Bar, the reverse of the order expected, so
// creation order cannot produce the result by chance.
TEST_F(UiDrawing, canvases_draw_world_first_then_screen_by_sort_order_and_children_after_parents) {
  game_object& top = make_canvas("Popup", 5);
  with<image>(make_element("Dialog", top, {100, 100})).colour = color{1, 0, 0, 1};
  game_object& hud = make_canvas("Hud", -1);
  game_object& panel = make_element("Panel", hud, {300, 300});
  with<image>(panel).colour = color{0, 1, 0, 1};
  with<image>(make_element("Icon", panel, {50, 50})).colour = color{0, 0, 1, 1};
  game_object& bar = make_canvas("Bar", 100);
  // Bar has the highest sort order of the three, 100, yet comes first: world space goes before
  // screen space whatever the number.
  bar.get_component<canvas>()->mode = render_mode::world_space;
  with<image>(make_element("Fill", bar, {1, 1}));
  const draw_list& list = ui.build_draw_list();
  ASSERT_EQ(list.canvases.size(), 3u);
  EXPECT_EQ(list.canvases[0].name, "Bar");
  EXPECT_EQ(list.canvases[1].name, "Hud");
  EXPECT_EQ(list.canvases[2].name, "Popup");
  ASSERT_EQ(list.quads.size(), 4u);
  EXPECT_EQ(list.quads[1].tint, (color{0, 1, 0, 1}));
  EXPECT_EQ(list.quads[2].tint, (color{0, 0, 1, 1})) << "a child draws after (over) its parent";
  EXPECT_EQ(list.quads[3].tint, (color{1, 0, 0, 1}));
  // A canvas names its quads by first index and count. Bar owns quad 0, Hud quads 1 and 2, Popup
  // quad 3.
  EXPECT_EQ(list.canvases[1].first_quad, 1u);
  EXPECT_EQ(list.canvases[1].quad_count, 2u);
}

TEST_F(UiDrawing, groups_fade_images_show_sprites_slices_and_fills) {
  game_object& c = make_canvas();
  game_object& popup = make_element("Popup", c, {400, 200});
  // The group's alpha multiplies the image's own: 0.5 * 0.8 = 0.4, expected below on all nine
  // slices.
  with<canvas_group>(popup).alpha = 0.5f;
  image& panel = with<image>(popup);
  // A border of 12 on each side cuts the sprite into three by three parts, hence nine quads from
  // one image.
  panel.source = asset_ref<sprite>(plain_sprite(64, 64, vec4(12)));
  panel.type = image_type::sliced;
  panel.colour = color{1, 1, 1, 0.8f};
  game_object& gauge = make_element("Gauge", popup, {100, 100});
  image& ring = with<image>(gauge);
  ring.type = image_type::filled;
  ring.fill = fill_method::radial;
  // 0.3 of a turn is 108 degrees. From the middle of the bottom edge the sweep passes the square's
  // corner at 45 degrees and stops before the one at 135, which makes two triangles.
  ring.fill_amount = 0.3f;
  game_object& gone = make_element("Gone", popup, {10, 10});
  // A disabled image must add no quad, so the total stays at 9 + 2.
  with<image>(gone).set_enabled(false);
  const draw_list& list = ui.build_draw_list();
  // Checked as a minimum first, because the lines below index up to quad 9; the exact count
  // follows once those are known to exist.
  ASSERT_GE(list.quads.size(), 9u + 2u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(list.quads[static_cast<std::size_t>(i)].texture.image, panel.source->image().get());
    EXPECT_FLOAT_EQ(list.quads[static_cast<std::size_t>(i)].tint.a, 0.4f);
  }
  // The slices' corner stays 12 pixels wide on screen (scale 1).
  EXPECT_FLOAT_EQ(list.quads[0].corners[1].x - list.quads[0].corners[0].x, 12.0f);
  EXPECT_EQ(list.quads[9].texture.image, nullptr) << "an image without a sprite is plain colour";
  EXPECT_EQ(list.quads.size(), 9u + 2u) << "0.3 of a radial fill from the bottom passes one corner: 2 triangles";
  // Nothing fully transparent is sent.
  popup.get_component<canvas_group>()->alpha = 0.0f;
  // The group's alpha reaches its children, so the gauge goes along with the panel.
  EXPECT_TRUE(ui.build_draw_list().quads.empty());
}

TEST_F(UiDrawing, a_label_draws_glyphs_from_the_atlas_inside_its_rectangle) {
  game_object& c = make_canvas();
  with<canvas_scaler>(c).reference_resolution = {640, 360};  // the canvas is drawn at twice its units
  game_object& title = make_element("Title", c, {300, 60}, {0, 100});
  text_label& label = with<text_label>(title);
  label.set_text("Kestrel");
  // 20 units on a canvas drawn at twice its units makes 40 pixels on screen, the size at which the
  // glyphs have to be rasterised.
  label.font_size = 20;
  label.alignment = text::text_anchor::middle_center;
  const draw_list& list = ui.build_draw_list();
  // One quad for each of the seven letters.
  ASSERT_EQ(list.quads.size(), 7u);
  const picture* atlas = font_->atlas().image().get();
  const rect box = rt(title).screen_rect();
  for (const draw_quad& q : list.quads) {
    EXPECT_EQ(q.texture.image, atlas);
    for (const vec3& p : q.corners) EXPECT_TRUE(box.contains(vec2(p))) << str(vec2(p));
    // On screen a glyph's pixels match the atlas's: it was rasterised at 40 px, not stretched.
    const float screen_w = q.corners[1].x - q.corners[0].x;
    // The uv width times the atlas width gives the glyph's width in atlas pixels. Equality with
    // the screen width means one atlas pixel to one screen pixel.
    const float atlas_w = (q.uv[1].x - q.uv[0].x) * static_cast<float>(atlas->width());
    EXPECT_NEAR(screen_w, atlas_w, 0.01f);
  }
  EXPECT_EQ(list.batches.size(), 1u) << "a label is one batch";
  // Drawing the same label again makes no new glyphs.
  const std::uint64_t version = atlas->version();
  ui.build_draw_list();
  EXPECT_EQ(font_->atlas().image()->version(), version);
}

TEST_F(UiDrawing, labels_show_translated_shaped_text_and_follow_the_provider) {
  game_object& c = make_canvas();
  text_label& label = with<text_label>(make_element("Greeting", c, {300, 60}));
  // A key is looked up through the text provider, while set_text below bypasses it.
  label.set_key("menu.hello");
  EXPECT_EQ(label.shown_text(), "menu.hello") << "without a provider the key shows";
  set_text_provider([](std::string_view key) -> std::optional<std::string> {
    if (key == "menu.hello") return std::string("مرحبا 123");
    return std::nullopt;
  });
  // The shown text is in visual order, left to right. The digits come first, turned into
  // Arabic-Indic ones but still reading 1 2 3; the letters follow from last to first, each in the
  // joined form its neighbours call for.
  EXPECT_EQ(text::code_point_list(text::decode_utf8(label.shown_text()).code_points),
            "U+0661 U+0662 U+0663 U+0020 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3");
  // Switching language: the label follows without being touched.
  set_text_provider([](std::string_view) -> std::optional<std::string> { return std::string("Hello"); });
  EXPECT_EQ(label.shown_text(), "Hello");
  // Words set in code are shown as they are.
  label.set_text("menu.hello");
  EXPECT_EQ(label.shown_text(), "menu.hello");
}

TEST_F(UiDrawing, raw_images_draw_their_uv_rect_or_a_renderer_texture) {
  game_object& c = make_canvas();
  raw_image& scope = with<raw_image>(make_element("Scope", c, {200, 200}));
  scope.texture = asset_ref<sprite>(plain_sprite(8, 8));
  // Origin 0.25 plus size 0.5 ends at 0.75, so the opposite corners uv[0] and uv[2] carry 0.25 and
  // 0.75.
  scope.uv_rect = rect{0.25f, 0.25f, 0.5f, 0.5f};
  const draw_list& list = ui.build_draw_list();
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_EQ(list.quads[0].uv[0], vec2(0.25f, 0.25f));
  EXPECT_EQ(list.quads[0].uv[2], vec2(0.75f, 0.75f));
  // Any address will do here, since the test just compares the pointer that comes out with the one
  // put in.
  int target = 0;
  scope.set_external_texture(&target);
  const draw_list& again = ui.build_draw_list();
  // The sprite is still assigned, yet the external texture takes its place and the quad carries no
  // picture.
  EXPECT_EQ(again.quads[0].texture.external, &target);
  EXPECT_EQ(again.quads[0].texture.image, nullptr);
}

class UiPopup : public ui_fixture {};

TEST_F(UiPopup, pops_in_and_out_on_real_time_while_the_game_is_paused) {
  struct row {
    popup_style style;
    const char* name;
  };
  for (const row& r :
       {row{popup_style::scale, "scale"}, row{popup_style::slide, "slide"}, row{popup_style::fade, "fade"}}) {
    SCOPED_TRACE(r.name);
    game_object& c = make_canvas("Pause");
    game_object& panel = make_element("Panel", c, {400, 300});
    with<image>(panel);
    canvas_group& group = with<canvas_group>(panel);
    // The panel starts inactive, so that show() has to switch it on.
    panel.set_active(false);
    ui_popup& pop = with<ui_popup>(panel);
    pop.style = r.style;
    // A quarter of a second is 15 frames at 60 a second: 7 frames give about 0.47, and the 10
    // after that run past the end.
    pop.duration = 0.25f;
    pop.slide_from = {0, -500};
    // With game time at zero, progress can only come from real time.
    e.set_time_scale(0.0f);
    pop.show();
    EXPECT_TRUE(panel.active_self());
    frames(7);  // about half way
    EXPECT_TRUE(pop.animating());
    EXPECT_GT(pop.progress(), 0.3f);
    EXPECT_LT(pop.progress(), 0.7f);
    // Brings the three styles to one measure from 0 to 1. For the slide, y runs from -500 to 0, so
    // y = -250 gives 1 - 0.5 = 0.5.
    const float shown = r.style == popup_style::scale   ? panel.tf().local_scale().x
                        : r.style == popup_style::slide ? 1.0f + rt(panel).anchored_position().y / 500.0f
                                                        : group.alpha;
    EXPECT_GT(shown, 0.3f);
    // The upper limit is looser than that on progress, since what is shown need not follow it in a
    // straight line.
    EXPECT_LT(shown, 0.95f);
    frames(10);
    EXPECT_FALSE(pop.animating());
    // Scale, position and alpha are checked for every style: the one animated must land exactly on
    // its resting value and the other two must be there as well.
    EXPECT_EQ(panel.tf().local_scale(), vec3(1));
    EXPECT_TRUE(near2(rt(panel).anchored_position(), vec2(0)));
    EXPECT_EQ(group.alpha, 1.0f);
    pop.hide();
    frames(20);
    EXPECT_FALSE(panel.active_self()) << "hidden at the end of the way out";
    // The next row builds another canvas called Pause, so this one is removed and a frame is run
    // before the loop goes round.
    e.set_time_scale(1.0f);
    e.destroy(c);
    frame();
  }
}

}  // namespace
}  // namespace km::ui_test
