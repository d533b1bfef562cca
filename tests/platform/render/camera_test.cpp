// Cameras without a renderer: conversions between world, viewport and screen against values
// worked out by hand, the main camera rule, layer masks and refused settings.
#include <cmath>
#include <vector>

#include "platform/core/service.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

struct conversion_case {
  const char* name;
  vec3 camera_position;
  vec3 camera_euler;
  float fov;
  rect viewport;
  int target_side;  // 0: the 1280x720 screen; else a square target texture
  vec3 world;
  vec3 screen;  // expected pixels and depth
};

// fov 90 means tan(45) = 1, so a point at depth d and sideways offset s lands at ndc s / (d * aspect).
const conversion_case conversions[] = {
    {"straight_ahead_is_the_centre", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1, 1}, 0, {0, 0, 10}, {640, 360, 10}},
    // ndc x = 10 / (10 * 16/9) = 0.5625 -> (1.5625 / 2) * 1280
    {"right_of_centre", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1, 1}, 0, {10, 0, 10}, {1000, 360, 10}},
    // ndc y = 5 / 10 -> 0.75 * 720
    {"above_centre", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1, 1}, 0, {0, 5, 10}, {640, 540, 10}},
    {"top_edge_at_half_fov", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1, 1}, 0, {0, 10, 10}, {640, 720, 10}},
    // fov 60: tan(30) = 0.57735; 2 / (10 * 0.57735) = 0.34641 -> 0.67320 * 720
    {"narrow_fov_spreads_points", {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}, 0, {0, 2, 10}, {640, 484.708f, 10}},
    // turned 90 to the right: forward is +X, right is -Z
    {"turned_camera_centre", {0, 2, -5}, {0, 90, 0}, 90, {0, 0, 1, 1}, 0, {10, 2, -5}, {640, 360, 10}},
    {"turned_camera_right", {0, 2, -5}, {0, 90, 0}, 90, {0, 0, 1, 1}, 0, {10, 2, -10}, {820, 360, 10}},
    // right half of the screen: 640 wide, aspect 8/9; 4 / (10 * 8/9) = 0.45 -> 640 + 0.725 * 640
    {"right_half_viewport", {0, 0, 0}, {0, 0, 0}, 90, {0.5f, 0, 0.5f, 1}, 0, {4, 0, 10}, {1104, 360, 10}},
    // a 256 x 256 target: aspect 1
    {"target_texture_pixels", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1, 1}, 256, {5, 0, 10}, {192, 128, 10}},
    // behind the camera the depth is negative
    {"behind_has_negative_depth", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1, 1}, 0, {0, 0, -4}, {640, 360, -4}},
};

class RenderCameraConversion : public render_fixture, public ::testing::WithParamInterface<conversion_case> {};

TEST_P(RenderCameraConversion, WorldToScreenMatchesHandValues) {
  const conversion_case& c = GetParam();
  camera& cam = make_camera("Cam", c.camera_position, c.camera_euler);
  cam.set_field_of_view(c.fov);
  cam.set_viewport_rect(c.viewport);
  if (c.target_side) cam.set_target_texture(std::make_shared<render_texture>(c.target_side, c.target_side));
  EXPECT_TRUE(near3(cam.world_to_screen_point(c.world), c.screen, 0.01f));
}

TEST_P(RenderCameraConversion, ScreenToWorldGoesBack) {
  const conversion_case& c = GetParam();
  camera& cam = make_camera("Cam", c.camera_position, c.camera_euler);
  cam.set_field_of_view(c.fov);
  cam.set_viewport_rect(c.viewport);
  if (c.target_side) cam.set_target_texture(std::make_shared<render_texture>(c.target_side, c.target_side));
  EXPECT_TRUE(near3(cam.screen_to_world_point(c.screen), c.world, 0.001f));
  // The line of the ray through the screen point passes through the world point (behind the
  // camera too: its depth is negative).
  const ray r = cam.screen_point_to_ray(c.screen);
  const float along = glm::dot(c.world - r.origin, r.direction);
  EXPECT_TRUE(near3(r.get_point(along), c.world, 0.001f));
  EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderCameraConversion, ::testing::ValuesIn(conversions),
                         [](const auto& row) { return std::string(row.param.name); });

using RenderCamera = render_fixture;

TEST_F(RenderCamera, RaysStartOnTheNearPlane) {
  camera& cam = make_camera("Cam");
  cam.set_field_of_view(90);
  const ray centre = cam.screen_point_to_ray({640, 360, 0});
  EXPECT_TRUE(near3(centre.origin, {0, 0, 0.3f}, 1e-5f));
  EXPECT_TRUE(near3(centre.direction, {0, 0, 1}, 1e-6f));
  // The top right corner: (16/9, 1, 1) normalised, length 2.27168.
  const ray corner = cam.viewport_point_to_ray({1, 1, 0});
  EXPECT_TRUE(near3(corner.direction, {0.782586f, 0.440204f, 0.440204f}, 1e-5f));
  EXPECT_TRUE(near3(corner.origin, {0.533333f, 0.3f, 0.3f}, 1e-5f));
}

TEST_F(RenderCamera, ScopeCentreRayFollowsTheTurnAtEveryZoom) {
  // The scope fires along its pixel centre: whatever the zoom, that ray is the camera's forward.
  camera& scope = make_camera("Scope", {1, 2, 3}, {-10, 35, 0});
  for (float fov : {60.0f, 20.0f, 3.0f}) {
    scope.set_field_of_view(fov);
    const ray r = scope.screen_point_to_ray({scope.pixel_width() / 2.0f, scope.pixel_height() / 2.0f, 0});
    EXPECT_TRUE(near3(r.direction, scope.tf().forward(), 1e-5f)) << "fov " << fov;
  }
}

TEST_F(RenderCamera, OrthographicRaysAreParallel) {
  camera& cam = make_camera("Ortho");
  cam.set_orthographic(true);
  cam.set_orthographic_size(5);
  const ray edge = cam.screen_point_to_ray({1280, 360, 0});
  EXPECT_TRUE(near3(edge.origin, {5 * 16.0f / 9.0f, 0, 0.3f}, 1e-4f));
  EXPECT_TRUE(near3(edge.direction, {0, 0, 1}, 1e-6f));
  EXPECT_TRUE(near3(cam.world_to_screen_point({-5 * 16.0f / 9.0f, 5, 7}), {0, 720, 7}, 1e-3f));
}

TEST_F(RenderCamera, PixelSizeFollowsScreenViewportAndTarget) {
  camera& cam = make_camera("Cam");
  EXPECT_EQ(cam.pixel_width(), 1280);
  EXPECT_EQ(cam.pixel_height(), 720);
  service<platform_info>()->screen_width = 800;
  service<platform_info>()->screen_height = 600;  // a resized window
  EXPECT_EQ(cam.pixel_width(), 800);
  cam.set_viewport_rect({0.75f, 0.5f, 0.5f, 0.5f});  // hangs off the right: clamped
  EXPECT_EQ(cam.pixel_rect(), (rect{600, 300, 200, 300}));
  cam.set_target_texture(std::make_shared<render_texture>(512, 256));
  EXPECT_EQ(cam.pixel_rect(), (rect{384, 128, 128, 128}));
}

TEST_F(RenderCamera, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(camera::main(), nullptr);
  camera& untagged = make_camera("Plain");
  EXPECT_EQ(camera::main(), nullptr);
  camera& first = make_camera("First");
  first.owner().set_tag("MainCamera");
  camera& second = make_camera("Second");
  second.owner().set_tag("MainCamera");
  EXPECT_EQ(camera::main(), &first);
  first.set_enabled(false);
  EXPECT_EQ(camera::main(), &second);
  second.owner().set_active(false);
  EXPECT_EQ(camera::main(), nullptr);
  first.set_enabled(true);
  EXPECT_EQ(camera::main(), &first);
  e.destroy(first.owner());
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(camera::main(), nullptr);
  (void)untagged;
}

TEST_F(RenderCamera, AllCamerasComeByDepthThenCreation) {
  camera& scope = make_camera("Scope");
  scope.set_depth(1);
  camera& main_cam = make_camera("Main");
  main_cam.set_depth(-1);
  camera& hud = make_camera("Hud");
  hud.set_depth(1);
  camera& off = make_camera("Off");
  off.set_enabled(false);
  EXPECT_EQ(camera::all_cameras(), (std::vector<camera*>{&main_cam, &scope, &hud}));
}

TEST_F(RenderCamera, LayerBitsFlipByName) {
  layers::set_name(10, "skeleton");
  camera& kill_cam = make_camera("KillCam");
  EXPECT_TRUE(kill_cam.draws_layer(10));
  kill_cam.toggle_layer("skeleton");
  EXPECT_FALSE(kill_cam.draws_layer(10));
  EXPECT_TRUE(kill_cam.draws_layer(0));
  kill_cam.toggle_layer("skeleton");
  EXPECT_EQ(kill_cam.culling_mask(), 0xFFFFFFFFu);
  kill_cam.set_culling_mask(layers::mask({"Default", "UI"}));
  EXPECT_EQ(kill_cam.culling_mask(), (1u << 0) | (1u << 5));
  EXPECT_FALSE(kill_cam.draws_layer(32));
  EXPECT_FALSE(kill_cam.draws_layer(-1));

  log::set_echo(false);
  log::mark();
  kill_cam.toggle_layer("no such layer");
  log::set_echo(true);
  EXPECT_TRUE(logged_since_mark("no layer is named \"no such layer\""));
  EXPECT_EQ(kill_cam.culling_mask(), (1u << 0) | (1u << 5));
}

TEST_F(RenderCamera, BadSettingsAreRefusedWithAnErrorLine) {
  camera& cam = make_camera("Scope");
  log::set_echo(false);
  for (float fov : {0.0f, -5.0f, 180.0f, std::nanf("")}) {
    log::mark();
    cam.set_field_of_view(fov);
    EXPECT_TRUE(logged_since_mark("field of view")) << fov;
    EXPECT_EQ(cam.field_of_view(), 60.0f);
  }
  log::mark();
  cam.set_clip_planes(5.0f, 1.0f);
  EXPECT_TRUE(logged_since_mark("clip planes 5 to 1 were refused"));
  log::set_echo(true);
  EXPECT_EQ(cam.near_clip_plane(), 0.3f);
  cam.set_field_of_view(3.0f);  // the fully zoomed scope
  EXPECT_EQ(cam.field_of_view(), 3.0f);
}

}  // namespace
}  // namespace km::render_test
