// The render sandbox headless: it loads with the null renderer, and its cameras keep what the
// game relies on (the main camera by tag, the scope drawing into a texture and seeing the layer
// the main camera leaves out, the sun's shadow flags), while particles run without any drawing.
#include "app/game_session.h"
#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/effects/effects.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

class RenderSandboxHeadless : public render_fixture {
 protected:
  RenderSandboxHeadless() {
    // Every type the game knows: the sandbox scenes use the app's sample components too.
    app::register_all_types();
    register_render_loaders(cs_);
    content::error_list errors;
    cs_.load_project(errors);
    renderer_ = render::make_null_renderer(e);
  }
  content::content_system cs_{e, std::filesystem::path(KM_SOURCE_DIR) / "content"};
  content::scene_loader scenes_{cs_};
  std::unique_ptr<render::render_system> renderer_;
};

TEST_F(RenderSandboxHeadless, CamerasKeepTheirStateWithoutDrawing) {
  const std::size_t errors_before = log::error_count();
  ASSERT_TRUE(scenes_.load_now("sandbox_render"));
  for (int i = 0; i < 30; ++i) e.frame(1.0f / 60.0f);
  EXPECT_EQ(log::error_count(), errors_before);
  camera* main_cam = camera::main();
  ASSERT_NE(main_cam, nullptr);
  EXPECT_EQ(main_cam->owner().name(), "Main Camera");
  EXPECT_EQ(main_cam->field_of_view(), 60.0f);
  const int skeleton = layers::name_to_layer("skeleton");
  ASSERT_GE(skeleton, 0);
  EXPECT_FALSE(main_cam->draws_layer(skeleton));
  const auto cams = camera::all_cameras();
  ASSERT_EQ(cams.size(), 2u);
  camera* scope = cams[1];
  EXPECT_TRUE(scope->draws_layer(skeleton));
  ASSERT_TRUE(scope->target_texture());
  EXPECT_EQ(scope->pixel_width(), 320);
  EXPECT_EQ(scope->target_texture()->frames_drawn, 0u);  // the null renderer draws nothing
  EXPECT_FALSE(renderer_->draws());
  // The scope's centre line meets the tower; the main camera sees that point on screen.
  const ray aim = scope->screen_point_to_ray({160, 160, 0});
  const vec3 on_screen = main_cam->world_to_screen_point(aim.get_point(44.0f));
  EXPECT_GT(on_screen.z, 0.0f);
  EXPECT_GT(on_screen.x, 0.0f);
  EXPECT_LT(on_screen.x, 1280.0f);
  auto* fire = e.find("Campfire")->get_component<particle_emitter>();
  ASSERT_NE(fire, nullptr);
  EXPECT_GT(fire->particle_count(), 10);
  // The sun's shadows are asked for and kept as authored, though nothing draws them.
  const light* sun = light::sun();
  ASSERT_NE(sun, nullptr);
  EXPECT_TRUE(sun->cast_shadows);
  EXPECT_EQ(renderer_->stats().shadow_casters, 0);
  EXPECT_EQ(render::settings().fog, true);
  EXPECT_NEAR(render::settings().fog_density, 0.011f, 1e-6f);
}

}  // namespace
}  // namespace km::render_test
