// Vector helpers: zero safety, angles, projections, move-towards, slerp of arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "math_test_util.h"
#include "platform/math/math.h"

namespace km {
namespace {

using math_test::near;

TEST(MathVec, NormalizedZeroIsZeroNotNan) {
  EXPECT_EQ(normalized(vec3_zero), vec3_zero);
  EXPECT_EQ(normalized(vec2_zero), vec2_zero);
  EXPECT_EQ(normalized(vec4{0.0f}), vec4{0.0f});
  // Not zero, but short enough to be treated as such: the result is exactly zero rather than a
  // unit vector made from a very small length.
  const vec3 tiny = normalized(vec3{1e-7f, 0.0f, 0.0f});
  EXPECT_FALSE(std::isnan(tiny.x));
  EXPECT_EQ(tiny, vec3_zero);
  EXPECT_TRUE(near(normalized(vec3{3.0f, 0.0f, 4.0f}), vec3{0.6f, 0.0f, 0.8f}, 1e-6f));
  EXPECT_TRUE(near(normalized(vec2{0.0f, -2.0f}), vec2{0.0f, -1.0f}, 1e-6f));
}

TEST(MathVec, ProductsAndLengths) {
  // Up is +y, forward +z and right +x. The component formula is the usual one; only the naming of
  // the axes makes the system left-handed, so swapping the operands would give left.
  EXPECT_EQ(cross(vec3_up, vec3_forward), vec3_right);  // left-handed reading
  EXPECT_EQ(cross(vec3_right, vec3_up), vec3_forward);
  EXPECT_FLOAT_EQ(dot(vec3{1, 2, 3}, vec3{4, -5, 6}), 12.0f);
  EXPECT_FLOAT_EQ(magnitude(vec3{2, 3, 6}), 7.0f);
  EXPECT_FLOAT_EQ(sqr_magnitude(vec3{2, 3, 6}), 49.0f);
  EXPECT_FLOAT_EQ(distance(vec3{1, 1, 1}, vec3{3, 4, 7}), 7.0f);
  // The extra parentheses around the expected value are needed because the preprocessor would
  // otherwise split the macro arguments at the commas inside the braces.
  EXPECT_EQ(scale(vec3{1, 2, 3}, vec3{2, 0, -1}), (vec3{2, 0, -3}));
  EXPECT_EQ(min(vec3{1, 5, 3}, vec3{2, 0, 3}), (vec3{1, 0, 3}));
  EXPECT_EQ(max(vec3{1, 5, 3}, vec3{2, 0, 3}), (vec3{2, 5, 3}));
  EXPECT_EQ(lerp(vec3{0.0f}, vec3{10.0f}, 1.5f), vec3{10.0f});
  EXPECT_EQ(lerp_unclamped(vec3{0.0f}, vec3{10.0f}, 1.5f), vec3{15.0f});
}

struct angle_case {
  const char* name;
  vec3 from;
  vec3 to;
  float unsigned_degrees;
  // Measured around vec3_up, positive when turning from forward to right.
  float signed_about_up;
};

class MathVecAngle : public testing::TestWithParam<angle_case> {};

TEST_P(MathVecAngle, UnsignedAndSigned) {
  const angle_case& c = GetParam();
  EXPECT_NEAR(angle(c.from, c.to), c.unsigned_degrees, 1e-4f);
  EXPECT_NEAR(signed_angle(c.from, c.to, vec3_up), c.signed_about_up, 1e-4f);
}

// The sign follows the cross product: forward to right gives up, hence +90. For opposite vectors
// that product is zero and the sign falls to plus, giving 180. A zero vector at either end gives
// 0. The last row is about precision: the cosine of 0.0001 radians rounds to 1 in a float, so an
// arccosine of it would return 0 and miss 0.0057296 by more than the tolerance.
INSTANTIATE_TEST_SUITE_P(Table, MathVecAngle,
                         testing::Values(angle_case{"forward_to_right_is_plus_90", vec3_forward, vec3_right, 90, 90},
                                         angle_case{"forward_to_left_is_minus_90", vec3_forward, vec3_left, 90, -90},
                                         angle_case{"opposite", vec3_forward, vec3_back, 180, 180},
                                         angle_case{"same", vec3{1, 2, 3}, vec3{2, 4, 6}, 0, 0},
                                         angle_case{"lengths_do_not_matter", vec3{5, 0, 0}, vec3{0, 0, 0.1f}, 90, -90},
                                         angle_case{"forty_five", vec3_forward, vec3{1, 0, 1}, 45, 45},
                                         angle_case{"zero_from", vec3_zero, vec3_forward, 0, 0},
                                         angle_case{"zero_to", vec3_forward, vec3_zero, 0, 0},
                                         angle_case{"tiny_angle", vec3_forward, vec3{0.0001f, 0, 1}, 0.0057296f,
                                                    0.0057296f}),
                         math_test::case_name());

TEST(MathVec, Angle2d) {
  EXPECT_NEAR(angle(vec2_right, vec2_up), 90.0f, 1e-4f);
  // In two dimensions counterclockwise is positive, with x to the right and y up.
  EXPECT_NEAR(signed_angle(vec2_right, vec2_up), 90.0f, 1e-4f);
  EXPECT_NEAR(signed_angle(vec2_up, vec2_right), -90.0f, 1e-4f);
  EXPECT_EQ(angle(vec2_zero, vec2_up), 0.0f);
}

TEST(MathVec, ProjectionsAndReflection) {
  // The length of the second vector cancels out: the dot product 8 over the squared length 4 gives
  // 2, and 2 * (0, 2, 0) is (0, 4, 0).
  EXPECT_TRUE(near(project(vec3{3, 4, 5}, vec3{0, 2, 0}), vec3{0, 4, 0}, 1e-6f));
  // The squared length is the divisor, so a zero direction needs its own answer, the zero vector.
  EXPECT_EQ(project(vec3{3, 4, 5}, vec3_zero), vec3_zero);
  EXPECT_TRUE(near(project_on_plane(vec3{3, 4, 5}, vec3_up), vec3{3, 0, 5}, 1e-6f));
  // Twice the part along the normal is taken away: the dot product is -1, so y goes from -1 to -1
  // + 2 = 1.
  EXPECT_TRUE(near(reflect(vec3{1, -1, 0}, vec3_up), vec3{1, 1, 0}, 1e-6f));
  EXPECT_TRUE(near(clamp_magnitude(vec3{0, 0, 10}, 2.0f), vec3{0, 0, 2}, 1e-6f));
  // A vector already within the limit comes back exactly as it was, without a rescale that could
  // add rounding.
  EXPECT_EQ(clamp_magnitude(vec3{0, 0, 1}, 2.0f), (vec3{0, 0, 1}));
}

struct vec_move_case {
  const char* name;
  vec3 from;
  vec3 to;
  float max_delta;
};

class MathVecMoveTowards : public testing::TestWithParam<vec_move_case> {};

TEST_P(MathVecMoveTowards, NeverOvershoots) {
  const vec_move_case& c = GetParam();
  vec3 v = c.from;
  float remaining = distance(v, c.to);
  int steps = 0;
  // Runs until the value equals the target exactly; the count only guards against a helper that
  // stalls short of it. The already_there row skips the body.
  while (v != c.to && steps < 10000) {
    const vec3 next = move_towards(v, c.to, c.max_delta);
    EXPECT_LE(distance(v, next), c.max_delta * 1.0001f);
    const float left = distance(next, c.to);
    // Each step may not increase the distance left, apart from a small margin for rounding.
    EXPECT_LE(left, remaining + 1e-5f);
    // Still on the segment: never beyond the target.
    EXPECT_GE(dot(c.to - next, c.to - c.from), -1e-4f);
    remaining = left;
    v = next;
    ++steps;
  }
  EXPECT_EQ(v, c.to);
}

// The axis row needs four steps, the last only 1 unit long instead of 3. The diagonal covers about
// 7.07 units in steps of 0.7, so it also ends on a short step. In one_step the allowance far
// exceeds the distance and must be cut down to it.
INSTANTIATE_TEST_SUITE_P(Table, MathVecMoveTowards,
                         testing::Values(vec_move_case{"axis", vec3_zero, vec3{0, 0, 10}, 3.0f},
                                         vec_move_case{"diagonal", vec3{1, 2, 3}, vec3{-4, 6, 0}, 0.7f},
                                         vec_move_case{"one_step", vec3_zero, vec3_one, 50.0f},
                                         vec_move_case{"already_there", vec3_one, vec3_one, 1.0f}),
                         math_test::case_name());

// Direction and length are blended separately: the angle grows evenly and the length linearly. A
// straight blend of the two vectors at one half would give (2, 0, 1), about 2.24 long and 63
// degrees from the first, so both checks would fail.
TEST(MathVecSlerp, TurnsDirectionAndBlendsLength) {
  const vec3 a{0, 0, 2};  // forward, length 2
  const vec3 b{4, 0, 0};  // right, length 4
  const vec3 half = slerp(a, b, 0.5f);
  EXPECT_NEAR(magnitude(half), 3.0f, 1e-5f);
  EXPECT_NEAR(angle(a, half), 45.0f, 1e-3f);
  EXPECT_NEAR(angle(half, b), 45.0f, 1e-3f);
  // One third catches what the midpoint cannot: normalizing a straight blend of the unit
  // directions also gives 45 degrees at one half, but about 26.6 instead of 30 here.
  const vec3 third = slerp(a, b, 1.0f / 3.0f);
  EXPECT_NEAR(angle(a, third), 30.0f, 1e-3f);
  EXPECT_NEAR(magnitude(third), 2.0f + 2.0f / 3.0f, 1e-5f);
}

TEST(MathVecSlerp, ClampedAndUnclamped) {
  const vec3 a{0, 0, 1};
  const vec3 b{1, 0, 0};
  // Outside 0 to 1 the clamped form must return the end vector exactly, with no rounding left over
  // from the trigonometry.
  EXPECT_EQ(slerp(a, b, 1.5f), b);
  EXPECT_EQ(slerp(a, b, -0.5f), a);
  // The turn carries on past the end: 1.5 * 90 = 135 degrees, which lies halfway between right and
  // back.
  const vec3 beyond = slerp_unclamped(a, b, 1.5f);
  EXPECT_NEAR(angle(a, beyond), 135.0f, 1e-3f);
  EXPECT_TRUE(near(beyond, normalized(vec3{1, 0, -1}), 1e-5f));
}

// The usual slerp formula divides by the sine of the angle, which is zero for equal and for
// opposite directions, and a zero vector has no direction at all. Each case therefore needs a
// result that avoids that division.
TEST(MathVecSlerp, EdgeCasesStayFinite) {
  // Zero at one end: a straight blend.
  EXPECT_TRUE(near(slerp(vec3_zero, vec3{0, 0, 4}, 0.25f), vec3{0, 0, 1}, 1e-6f));
  // Same direction: just the length.
  EXPECT_TRUE(near(slerp(vec3{0, 0, 1}, vec3{0, 0, 3}, 0.5f), vec3{0, 0, 2}, 1e-6f));
  // Opposite: turns through some perpendicular, keeps the blended length.
  const vec3 mid = slerp(vec3{0, 0, 1}, vec3{0, 0, -1}, 0.5f);
  EXPECT_TRUE(math_test::finite(mid));
  EXPECT_NEAR(magnitude(mid), 1.0f, 1e-5f);
  // Only z is fixed, at zero for a quarter turn; x and y are left open because opposite vectors do
  // not determine a turning axis.
  EXPECT_NEAR(mid.z, 0.0f, 1e-5f);
}

// The turn and the change of length have separate limits per step. At 20 degrees a step the 90
// degree turn takes five steps, while the length grows from 1 to 5 in four.
TEST(MathVec, RotateTowardsNeverOvershoots) {
  vec3 v{0, 0, 1};
  const vec3 target{5, 0, 0};
  for (int step = 0; step < 100 && v != target; ++step) {
    const vec3 next = rotate_towards(v, target, 20.0f, 1.0f);
    EXPECT_LE(angle(v, next), 20.0f + 1e-3f);
    EXPECT_LE(std::fabs(magnitude(next) - magnitude(v)), 1.0f + 1e-4f);
    // The target lies on the x axis and the start on +z, so a negative z would mean the turn went
    // beyond it.
    EXPECT_GE(dot(next, vec3_forward), -1e-4f) << "turned past the target";
    v = next;
  }
  EXPECT_TRUE(near(v, target, 1e-5f));
}

}  // namespace
}  // namespace km
