// The GL renderer on small scenes built in code: what is drawn lands where the camera's
// conversions say, equal things batch, masks and targets work, and the looks (emission, fog,
// lights, textures, the placeholder) reach the pixels. Skipped where no GL context can be made.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <stb_image.h>

#include "gl_test_support.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

class RenderDraw : public gl_fixture {
 protected:
  void SetUp() override {
    if (!open(160, 90)) GTEST_SKIP() << "no GL 3.3 context on this machine: " << why_;
    render::settings() = {};
    game_object& o = e.create_object("Camera");
    cam_ = o.add_component<camera>();
    cam_->set_clear_flags(camera_clear::solid_color);
    cam_->set_background_color({0.5f, 0.5f, 0.5f, 1});
  }
  void TearDown() override { render::settings() = {}; }

  mesh_renderer& box(const vec3& at, const color& c, shading k = shading::unlit, const vec3& scale = vec3(1)) {
    game_object& o = e.create_object("Box");
    o.tf().set_position(at);
    o.tf().set_local_scale(scale);
    o.add_component<mesh_filter>()->shape = mesh_shape::box;
    auto* r = o.add_component<mesh_renderer>();
    auto m = std::make_shared<material>(k);
    m->set_color("_Color", c);
    r->set_shared_material(m);
    return *r;
  }
  void draw() { shown_->renderer().render_frame(); }
  // The colour at a screen point (pixels from the bottom left).
  color32 at(vec2 p) {
    int w = 0, h = 0;
    auto px = shown_->renderer().read_frame(w, h);
    const int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
    const std::uint8_t* q =
        &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
    return {q[0], q[1], q[2], q[3]};
  }
  color32 at_world(const vec3& p) {
    const vec3 s = cam_->world_to_screen_point(p);
    return at({s.x, s.y});
  }
  const render::frame_stats& stats() { return shown_->renderer().stats(); }

  camera* cam_ = nullptr;
};

testing::AssertionResult close(color32 got, color32 want, int tolerance = 12) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                     << ") is not near (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                     << ")";
}

TEST_F(RenderDraw, ObjectsLandWhereTheCameraConverts) {
  cam_->tf().set_euler_angles({0, 20, 0});
  box({4, 1, 12}, color::red);
  box({-2, -2, 9}, color::blue);
  draw();
  EXPECT_TRUE(close(at_world({4, 1, 12}), {255, 0, 0, 255}));
  EXPECT_TRUE(close(at_world({-2, -2, 9}), {0, 0, 255, 255}));
  EXPECT_TRUE(close(at_world({4, 4, 12}), {128, 128, 128, 255}));  // above the red box: background
}

TEST_F(RenderDraw, EqualMeshAndMaterialDrawAsOneBatch) {
  std::vector<mesh_renderer*> boxes;
  auto shared = std::make_shared<material>(shading::lit);
  for (int i = 0; i < 50; ++i) {
    auto& r = box({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 2.0f, 20}, color::white);
    r.set_shared_material(shared);
    boxes.push_back(&r);
  }
  draw();
  EXPECT_EQ(stats().batches, 1);
  EXPECT_EQ(stats().draw_calls, 1);
  EXPECT_EQ(stats().instances, 50);
  EXPECT_EQ(stats().triangles, 50u * 12u);
  // A flash on one box gives it a material of its own: a batch of its own.
  boxes[7]->get_material().set_color("_EmissionColor", color::white);
  // Ten boxes on a layer the camera does not draw.
  for (int i = 0; i < 10; ++i) boxes[static_cast<std::size_t>(40 + i)]->owner().set_layer(10);
  cam_->set_culling_mask(~(1u << 10));
  draw();
  EXPECT_EQ(stats().batches, 2);
  EXPECT_EQ(stats().instances, 40);
  // Out of view: culled before drawing.
  cam_->tf().set_euler_angles({0, 180, 0});
  draw();
  EXPECT_EQ(stats().instances, 0);
}

TEST_F(RenderDraw, EmissionTintAndTextureReachThePixels) {
  auto& r = box({0, 0, 5}, color::black, shading::lit);
  draw();
  EXPECT_LT(at_world({0, 0, 5}).r, 30);                           // black in the ambient light
  r.get_material().set_color("_EmissionColor", {1, 0.5f, 0, 1});  // the one-frame hit flash
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 5}), {255, 128, 0, 255}));
  r.get_material().set_color("_EmissionColor", color::black);
  r.get_material().set_kind(shading::unlit);
  r.get_material().set_color("_Color", color::white);
  auto green = std::make_shared<texture>(4, 4, color32{0, 200, 0, 255});
  r.get_material().set_main_texture(green);  // a swap at run time
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 5}), {0, 200, 0, 255}));
  green->set_pixel(0, 0, {0, 0, 0, 255});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) green->set_pixel(x, y, {200, 0, 200, 255});
  green->apply();
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 5}), {200, 0, 200, 255}));
  // The tint fades an additive glow out.
  r.get_material().set_kind(shading::additive);
  r.get_material().set_main_texture(nullptr);
  r.get_material().set_color("_TintColor", {0.5f, 0.5f, 0.5f, 0.0f});
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 5}), {128, 128, 128, 255}));
  // Transparent: lit, and the background shows through by the alpha (twice the tint's).
  r.get_material().set_kind(shading::transparent);
  r.get_material().set_color("_Color", color::red);
  r.get_material().set_color("_EmissionColor", {1, 0, 0, 1});
  r.get_material().set_color("_TintColor", {0.5f, 0.5f, 0.5f, 0.25f});
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 5}), {191, 64, 64, 255}));  // half red, half the grey
}

TEST_F(RenderDraw, SunPointLightAndFog) {
  auto& sun_obj = e.create_object("Sun");
  sun_obj.tf().set_euler_angles({0, 0, 0});  // shining along +Z, into the faces the camera sees
  auto* sun = sun_obj.add_component<light>();
  sun->tint = color::white;
  sun->intensity = 0.0f;
  render::settings().ambient_light = {0.2f, 0.2f, 0.2f, 1};
  box({0, 0, 6}, {0.5f, 0.5f, 0.5f, 1}, shading::lit);
  draw();
  const int dim = at_world({0, 0, 6}).r;
  sun->intensity = 1.0f;
  draw();
  const int sunny = at_world({0, 0, 6}).r;
  EXPECT_GT(sunny, dim + 60) << dim << " -> " << sunny;
  sun_obj.tf().set_euler_angles({0, 180, 0});  // from behind the box: the face we see is in shade
  draw();
  EXPECT_EQ(at_world({0, 0, 6}).r, dim);
  auto& flash = e.create_object("Flash");
  flash.tf().set_position({0, 0, 4});
  auto* point = flash.add_component<light>();
  point->kind = light_type::point;
  point->tint = color::red;
  point->intensity = 2.0f;
  point->range = 5.0f;
  draw();
  const color32 lit = at_world({0, 0, 6});
  EXPECT_GT(lit.r, lit.g + 40);  // the muzzle flash reddens the box
  point->set_enabled(false);
  render::settings().fog = true;
  render::settings().fog_color = {0, 1, 0, 1};
  render::settings().fog_density = 2.0f;  // thick: everything past a metre is fog
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 6}), {0, 255, 0, 255}));
}

TEST_F(RenderDraw, SkyClearDrawsTheGradient) {
  cam_->set_clear_flags(camera_clear::skybox);
  auto sky = std::make_shared<material>(shading::sky);
  sky->set_color("_SkyColor", {0, 0, 1, 1});
  sky->set_color("_HorizonColor", {1, 1, 1, 1});
  sky->set_color("_GroundColor", {1, 0, 0, 1});
  render::settings().skybox = sky;
  cam_->set_field_of_view(120);
  draw();
  const color32 top = at({80, 89}), bottom = at({80, 0});
  EXPECT_GT(top.b, top.r + 60);
  EXPECT_GT(bottom.r, bottom.b + 60);
}

TEST_F(RenderDraw, TargetTextureCameraShowsInsideTheScreen) {
  auto& scope_obj = e.create_object("Scope");
  auto* scope = scope_obj.add_component<camera>();
  scope->set_target_texture(std::make_shared<render_texture>(64, 64));
  scope->set_clear_flags(camera_clear::solid_color);
  scope->set_background_color(color::blue);
  scope->set_depth(1);
  auto* view = e.create_object("View").add_component<screen_picture>();
  view->source = scope;
  view->area = {0.5f, 0.5f, 0.25f, 0.25f};
  for (int i = 0; i < 2; ++i) e.frame(1.0f / 60.0f);
  EXPECT_EQ(scope->target_texture()->frames_drawn, 2u);
  EXPECT_TRUE(close(at({100, 55}), {0, 0, 255, 255}));  // inside the picture (80..120, 45..85)
  EXPECT_TRUE(close(at({20, 20}), {128, 128, 128, 255}));
  EXPECT_EQ(stats().cameras, 2);
}

TEST_F(RenderDraw, ATargetFirstSampledMidPassKeepsThePassOnItsOwnTarget) {
  auto scope_view = std::make_shared<render_texture>(32, 32);
  // A monitor in the world showing a view that no camera has drawn yet: its target is made in
  // the middle of the main camera's pass. Sorted first, so the red box is drawn after it.
  auto& monitor = box({-2, 0, 6}, color::white);
  monitor.get_material().set_main_texture(scope_view);
  box({2, 0, 6}, color::red);
  draw();
  EXPECT_TRUE(close(at_world({2, 0, 6}), {255, 0, 0, 255}));
  EXPECT_TRUE(close(at_world({-2, 0, 6}), {0, 0, 0, 255}));  // a view not drawn yet is black
}

TEST_F(RenderDraw, PlaceholderMeshShowsMagenta) {
  auto& r = box({0, 0, 5}, color::white);
  auto bad = mesh::make(mesh_shape::box);
  bad->is_placeholder = true;
  r.owner().get_component<mesh_filter>()->set_shared_mesh(bad);
  draw();
  EXPECT_TRUE(close(at_world({0, 0, 5}), {255, 0, 255, 255}));
}

TEST_F(RenderDraw, AResizedWindowDrawsAtItsNewSize) {
  box({0, 0, 5}, color::red);
  shown_->win().set_size(100, 60);
  draw();
  int w = 0, h = 0;
  EXPECT_FALSE(shown_->renderer().read_frame(w, h).empty());
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 60);
  EXPECT_EQ(cam_->pixel_width(), 100);  // cameras convert with the new size
  EXPECT_TRUE(close(at_world({0, 0, 5}), {255, 0, 0, 255}));
  EXPECT_TRUE(close(at({2, 2}), {128, 128, 128, 255}));
}

TEST_F(RenderDraw, ScreenshotIsAPngOfTheFrame) {
  box({0, 0, 5}, color::red);
  const auto file = std::filesystem::temp_directory_path() / ("km_shot_" + std::to_string(::getpid()) + ".png");
  std::string why;
  ASSERT_TRUE(shown_->renderer().write_screenshot(file, why)) << why;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 90);
  const unsigned char* centre = px + (45 * 160 + 80) * 4;  // top-down rows in the file
  EXPECT_TRUE(close({centre[0], centre[1], centre[2], 255}, {255, 0, 0, 255}));
  const unsigned char* corner = px;
  EXPECT_TRUE(close({corner[0], corner[1], corner[2], 255}, {128, 128, 128, 255}));
  stbi_image_free(px);
  std::filesystem::remove(file);
  EXPECT_FALSE(shown_->renderer().write_screenshot("/proc/no/such/folder/x.png", why));
  EXPECT_NE(why.find("could not be written"), std::string::npos) << why;
}

}  // namespace
}  // namespace km::render_test
