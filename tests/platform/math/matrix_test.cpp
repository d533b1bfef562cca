// Placement matrices and the left-handed perspective projection.
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_util.h"
#include "platform/math/math.h"

namespace km {
namespace {

using math_test::near;

TEST(MathMatrix, TrsScalesThenRotatesThenMoves) {
  const mat4 m = trs(vec3{10, 0, 0}, euler(0, 90, 0), vec3{2, 2, 2});
  // Forward, scaled to 2, turned onto right, moved by 10 along x.
  EXPECT_TRUE(near(transform_point(m, vec3_forward), vec3{12, 0, 0}, 1e-5f));
  EXPECT_TRUE(near(transform_vector(m, vec3_forward), vec3{2, 0, 0}, 1e-5f));
  EXPECT_TRUE(near(transform_direction(m, vec3_forward), vec3_right, 1e-5f));
  EXPECT_TRUE(near(transform_point(m, vec3_zero), vec3{10, 0, 0}, 1e-6f));
}

TEST(MathMatrix, DirectionIgnoresNonUniformScale) {
  const quat r = euler(20, 40, 60);
  const mat4 m = trs(vec3{1, 2, 3}, r, vec3{3, 0.5f, 7});
  for (const vec3& d : {vec3_forward, vec3_up, vec3{1, -2, 0.5f}})
    EXPECT_TRUE(near(transform_direction(m, d), r * d, 1e-5f)) << math_test::str(d);
}

TEST(MathMatrix, InverseUndoesTrs) {
  const mat4 m = trs(vec3{-4, 2, 9}, euler(10, -70, 33), vec3{1, 2, 3});
  const mat4 inv = inverse(m);
  for (const vec3& p : {vec3_zero, vec3{1, 2, 3}, vec3{-5, 0.25f, 8}})
    EXPECT_TRUE(near(transform_point(inv, transform_point(m, p)), p, 1e-4f));
  EXPECT_TRUE(near(transform_point(trs(vec3_zero, quat_identity, vec3_one), vec3{1, 2, 3}), vec3{1, 2, 3}, 0.0f));
}

TEST(MathPerspective, LeftHandedDepthAndAxes) {
  const float fov = 60.0f;
  const float aspect = 16.0f / 9.0f;
  const mat4 p = perspective(fov, aspect, 0.3f, 1000.0f);
  // Straight ahead at the near and far planes: depth -1 and +1, centred.
  EXPECT_TRUE(near(project_point(p, vec3{0, 0, 0.3f}), vec3{0, 0, -1}, 1e-4f));
  EXPECT_TRUE(near(project_point(p, vec3{0, 0, 1000.0f}), vec3{0, 0, 1}, 1e-4f));
  // Clip w is the view-space depth: points in front (+Z) have positive w.
  EXPECT_NEAR((p * vec4{0, 0, 5, 1}).w, 5.0f, 1e-5f);
  // The top edge of the view at depth 10 is half the vertical field of view up.
  const float half = std::tan(fov * 0.5f * deg_to_rad);
  EXPECT_NEAR(project_point(p, vec3{0, 10 * half, 10}).y, 1.0f, 1e-5f);
  EXPECT_NEAR(project_point(p, vec3{10 * half * aspect, 0, 10}).x, 1.0f, 1e-5f);
  // +X stays right and +Y stays up.
  EXPECT_GT(project_point(p, vec3{1, 0, 10}).x, 0.0f);
  EXPECT_GT(project_point(p, vec3{0, 1, 10}).y, 0.0f);
}

TEST(MathPerspective, OrthographicSameDepthRange) {
  const mat4 o = orthographic(-2, 2, -1, 1, 0.5f, 10.0f);
  EXPECT_TRUE(near(project_point(o, vec3{2, 1, 0.5f}), vec3{1, 1, -1}, 1e-5f));
  EXPECT_TRUE(near(project_point(o, vec3{-2, -1, 10}), vec3{-1, -1, 1}, 1e-5f));
}

}  // namespace
}  // namespace km
