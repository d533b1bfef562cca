// Where the sun's shadow map lies, without GL: it covers the main camera's view up to the shadow
// distance, keeps its size and its texel grid while the camera turns and moves (no crawling
// shadow edges), and picks the casters whose shadow can reach the view.
#include <cmath>

#include "platform/render/shadow_fit.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

using render::detail::fit_sun_shadow;
using render::detail::shadow_fit;
using render::detail::shadow_view_projection;

struct lens_case {
  const char* name;
  float field_of_view;
  bool orthographic;
  float distance;
};
void PrintTo(const lens_case& c, std::ostream* os) { *os << c.name; }

class RenderShadowFit : public render_fixture, public testing::WithParamInterface<lens_case> {
 protected:
  camera& make_lens() {
    const lens_case& c = GetParam();
    camera& cam = make_camera("Main Camera", {3.3f, 6.1f, -7.7f}, {21, 14, 0});
    cam.set_field_of_view(c.field_of_view);
    cam.set_orthographic(c.orthographic);
    cam.set_orthographic_size(8);
    cam.set_clip_planes(0.3f, 500.0f);
    return cam;
  }
  const quat sun_ = euler({50, -30, 0});
  static constexpr int resolution = 2048;
};

// The eight corners of the camera's view from its near plane to `distance`.
std::vector<vec3> slice_corners(const camera& cam, float distance) {
  std::vector<vec3> out;
  for (float depth : {cam.near_clip_plane(), distance})
    for (float x : {0.0f, 1.0f})
      for (float y : {0.0f, 1.0f}) out.push_back(cam.viewport_to_world_point({x, y, depth}));
  return out;
}

TEST_P(RenderShadowFit, CoversTheViewUpToTheShadowDistance) {
  camera& cam = make_lens();
  const shadow_fit fit = fit_sun_shadow(cam, sun_, GetParam().distance, resolution);
  EXPECT_NEAR(fit.texel * resolution, 2.0f * fit.radius, 1e-3f);
  const mat4 vp = shadow_view_projection(fit, fit.centre.z - fit.radius, fit.centre.z + fit.radius);
  for (const vec3& corner : slice_corners(cam, GetParam().distance)) {
    const vec3 clip = project_point(vp, corner);
    EXPECT_LE(std::abs(clip.x), 1.0001f) << str(corner);
    EXPECT_LE(std::abs(clip.y), 1.0001f) << str(corner);
    EXPECT_LE(std::abs(clip.z), 1.0001f) << str(corner);
  }
  // The map's depth runs along the sunlight: nearer the sun is nearer 0.
  const vec3 middle = fit.to_world(fit.centre);
  const vec3 toward_sun = -fit.light_direction();
  EXPECT_LT(project_point(vp, middle + toward_sun).z, project_point(vp, middle).z);
}

TEST_P(RenderShadowFit, TurningAndMovingKeepTheSizeAndTheTexelGrid) {
  camera& cam = make_lens();
  const shadow_fit first = fit_sun_shadow(cam, sun_, GetParam().distance, resolution);
  // Small turns and moves a look or a walk makes from frame to frame, many below one texel.
  for (int step = 1; step <= 24; ++step) {
    const float s = static_cast<float>(step);
    cam.tf().set_position(vec3(3.3f, 6.1f, -7.7f) + vec3(0.013f * s, -0.004f * s, 0.021f * s));
    cam.tf().set_euler_angles({21.0f + 0.37f * s, 14.0f - 1.9f * s, 0.0f});
    const shadow_fit fit = fit_sun_shadow(cam, sun_, GetParam().distance, resolution);
    SCOPED_TRACE(step);
    ASSERT_EQ(fit.radius, first.radius) << "the map's size follows the camera's turn";
    // The map's corner falls on whole texels of one world grid, whatever the camera did.
    for (float corner : {fit.centre.x - fit.radius, fit.centre.y - fit.radius}) {
      const float texels = corner / fit.texel;
      EXPECT_NEAR(texels, std::round(texels), 0.02f);
    }
  }
}

TEST_P(RenderShadowFit, CastersCountWhenTheirShadowCanReachTheView) {
  camera& cam = make_lens();
  const shadow_fit fit = fit_sun_shadow(cam, sun_, GetParam().distance, resolution);
  const vec3 toward_sun = -fit.light_direction();
  // A point on the ground in view, and a caster far up the sunbeam that lands on it.
  const vec3 seen = cam.viewport_to_world_point({0.5f, 0.5f, GetParam().distance * 0.5f});
  EXPECT_TRUE(fit.may_cast(seen, 0.5f));
  const vec3 up_the_beam = seen + toward_sun * (fit.radius * 3.0f);
  const vec3 v = cam.world_to_viewport_point(up_the_beam);
  ASSERT_TRUE(v.z < 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f)
      << "the caster should stand out of view";
  EXPECT_TRUE(fit.may_cast(up_the_beam, 0.5f));
  // Behind the view along the sunlight: its shadow falls away from everything seen.
  EXPECT_FALSE(fit.may_cast(seen - toward_sun * (fit.radius * 3.0f), 0.5f));
  // Just outside a side of the view through which the sunlight leaves it: on the map's square,
  // but its shadow falls away from the view.
  const vec3 middle = fit.to_world(fit.centre);
  int sides_tried = 0;
  for (int i = 0; i < 6; ++i) {
    const vec4& plane = fit.view_planes[i];
    const vec3 n(plane);
    if (glm::dot(n, fit.light_direction()) > -0.05f) continue;
    const vec3 outside = middle - n * (glm::dot(n, middle) + plane.w + 2.0f);
    const vec3 l = fit.to_light(outside);
    ASSERT_LT(std::max(std::abs(l.x - fit.centre.x), std::abs(l.y - fit.centre.y)), fit.radius - 1.0f);
    EXPECT_FALSE(fit.may_cast(outside, 0.5f)) << "side " << i;
    ++sides_tried;
  }
  EXPECT_GT(sides_tried, 0);
  // Far behind the camera: beside the map altogether.
  const vec3 behind = cam.tf().position() - normalized(cam.tf().forward()) * (fit.radius * 2.5f);
  EXPECT_FALSE(fit.may_cast(behind, 0.5f));
}

INSTANTIATE_TEST_SUITE_P(Lenses, RenderShadowFit,
                         testing::Values(lens_case{"main_view", 60.0f, false, 60.0f},
                                         lens_case{"wide_short", 100.0f, false, 12.0f},
                                         lens_case{"scope", 9.0f, false, 200.0f},
                                         lens_case{"orthographic", 60.0f, true, 40.0f}),
                         [](const testing::TestParamInfo<lens_case>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km::render_test
