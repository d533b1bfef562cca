// Scalar helpers: rounding, wrapping angles, interpolation, move-towards, smooth damping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "math_test_util.h"
#include "platform/math/math.h"

namespace km {
namespace {

// ---- rounding -------------------------------------------------------------------------------

struct rounding_case {
  const char* name;
  float input;
  int round;
  int floor;
  int ceil;
};

// The instantiated suite is named Table/MathRounding, so the plain TEST further down can share the
// MathRounding name without a clash.
class MathRounding : public testing::TestWithParam<rounding_case> {};

// Each row drives four helpers. The round column serves both round_to_int and round_half_even, so
// the int and float versions must agree on ties.
TEST_P(MathRounding, HalvesGoToTheEvenNeighbour) {
  const rounding_case& c = GetParam();
  EXPECT_EQ(round_to_int(c.input), c.round);
  EXPECT_EQ(floor_to_int(c.input), c.floor);
  EXPECT_EQ(ceil_to_int(c.input), c.ceil);
  // Compared by value, so for the input -0.5 a result of -0.0f still equals the expected 0.0f.
  EXPECT_EQ(round_half_even(c.input), static_cast<float>(c.round));
}

// Ties sit on both sides of zero because the common shortcuts fail there: adding 0.5 and flooring
// turns 2.5 into 3, where the even neighbour is 2. The negative rows tell floor from truncation,
// since -2.5 must floor to -3 and not -2. The last input is exact in a float, as the spacing near
// one million is 0.0625, so it is a real tie that goes down to the even 1000000.
INSTANTIATE_TEST_SUITE_P(
    Table, MathRounding,
    testing::Values(rounding_case{"zero", 0.0f, 0, 0, 0}, rounding_case{"half", 0.5f, 0, 0, 1},
                    rounding_case{"one_and_half", 1.5f, 2, 1, 2}, rounding_case{"two_and_half", 2.5f, 2, 2, 3},
                    rounding_case{"three_and_half", 3.5f, 4, 3, 4}, rounding_case{"minus_half", -0.5f, 0, -1, 0},
                    rounding_case{"minus_one_and_half", -1.5f, -2, -2, -1},
                    rounding_case{"minus_two_and_half", -2.5f, -2, -3, -2},
                    rounding_case{"minus_three_and_half", -3.5f, -4, -4, -3},
                    rounding_case{"below_half", 2.49f, 2, 2, 3}, rounding_case{"above_half", 2.51f, 3, 2, 3},
                    rounding_case{"minus_above_half", -2.51f, -3, -3, -2}, rounding_case{"whole", 7.0f, 7, 7, 7},
                    rounding_case{"large_half", 1000000.5f, 1000000, 1000000, 1000001}),
    math_test::case_name());

// A plain cast of an out-of-range float or a NaN to int is undefined in C++, so these results need
// explicit handling before the conversion. Each of the three helpers is tried with one such input.
TEST(MathRounding, OutOfRangeSaturatesAndNanIsZero) {
  EXPECT_EQ(round_to_int(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(floor_to_int(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(ceil_to_int(std::numeric_limits<float>::quiet_NaN()), 0);
}

// ---- angles ---------------------------------------------------------------------------------

struct delta_angle_case {
  const char* name;
  float current;
  float target;
  float expected;
};

class MathDeltaAngle : public testing::TestWithParam<delta_angle_case> {};

// The range is open at -180 and closed at 180, which gives a half turn a single answer. Hence the
// strict comparison at the bottom and the inclusive one at the top.
TEST_P(MathDeltaAngle, IsTheShortTurnInMinus180To180) {
  const delta_angle_case& c = GetParam();
  const float d = delta_angle(c.current, c.target);
  EXPECT_NEAR(d, c.expected, 1e-4f);
  EXPECT_GT(d, -180.0f);
  EXPECT_LE(d, 180.0f);
}

// Whole turns drop out first: 725 - 720 leaves 5. What is left beyond a half turn goes the other
// way, so 181 becomes 181 - 360 = -179. Exactly -180 is reported as 180.
INSTANTIATE_TEST_SUITE_P(Table, MathDeltaAngle,
                         testing::Values(delta_angle_case{"same", 10.0f, 10.0f, 0.0f},
                                         delta_angle_case{"small_positive", 10.0f, 30.0f, 20.0f},
                                         delta_angle_case{"across_zero", 350.0f, 10.0f, 20.0f},
                                         delta_angle_case{"across_zero_back", 10.0f, 350.0f, -20.0f},
                                         delta_angle_case{"half_turn_is_positive", 0.0f, 180.0f, 180.0f},
                                         delta_angle_case{"minus_half_turn_is_positive", 0.0f, -180.0f, 180.0f},
                                         delta_angle_case{"just_past_half", 0.0f, 181.0f, -179.0f},
                                         delta_angle_case{"many_turns", 0.0f, 725.0f, 5.0f},
                                         delta_angle_case{"negative_many_turns", 0.0f, -725.0f, -5.0f}),
                         math_test::case_name());

TEST(MathScalar, RepeatAndPingPong) {
  struct row {
    float t, length, repeat, ping_pong;
  };
  // repeat wraps into one length, while ping_pong runs up and back over twice the length. For t 4
  // and length 3, repeat gives 4 - 3 = 1 and ping_pong gives 6 - 4 = 2. For t -1, repeat gives 2,
  // and ping_pong wraps to 5 in its period of 6 and folds back to 1. A zero length yields 0 from
  // both instead of a division by zero.
  const row rows[] = {
      {0.0f, 3.0f, 0.0f, 0.0f},        {1.0f, 3.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 0.0f, 3.0f},  {4.0f, 3.0f, 1.0f, 2.0f},
      {6.0f, 3.0f, 0.0f, 0.0f},        {7.5f, 3.0f, 1.5f, 1.5f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {-4.0f, 3.0f, 2.0f, 2.0f},
      {370.0f, 360.0f, 10.0f, 350.0f}, {5.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const row& r : rows) {
    // Puts the inputs of the current row into a failure message, since the rows share the same two
    // checks.
    SCOPED_TRACE(testing::Message() << "t " << r.t << " length " << r.length);
    EXPECT_NEAR(repeat(r.t, r.length), r.repeat, 1e-5f);
    EXPECT_NEAR(ping_pong(r.t, r.length), r.ping_pong, 1e-5f);
  }
  // Tiny negative values must not round up to length itself.
  EXPECT_LT(repeat(-1e-9f, 360.0f), 360.0f);
}

TEST(MathScalar, LerpClampsAndInverseLerp) {
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(lerp_unclamped(2.0f, 4.0f, 2.0f), 6.0f);
  // The plain interpolation and its inverse both clamp to their ends; only lerp_unclamped
  // extrapolates, giving 2 + 2 * 2 = 6 above.
  EXPECT_FLOAT_EQ(inverse_lerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(inverse_lerp(2.0f, 4.0f, 9.0f), 1.0f);
  // A descending range works too: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(inverse_lerp(4.0f, 2.0f, 3.5f), 0.25f);
  // An empty range has no meaningful fraction, and 0 is the agreed answer in place of a division
  // by zero.
  EXPECT_FLOAT_EQ(inverse_lerp(2.0f, 2.0f, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(clamp(7, 0, 5), 5);
}

TEST(MathScalar, LerpAngleTakesTheShortWay) {
  // The result is the start plus part of the short turn and is not wrapped: 350 + 0.5 * 20 is 360,
  // not 0. Callers that need a fixed range must wrap it themselves.
  EXPECT_NEAR(lerp_angle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(lerp_angle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
  // The blend factor is clamped here as well, so 2 stops at the target.
  EXPECT_NEAR(lerp_angle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);
}

// The first two arguments are the output values and the third is the blend factor, unlike the
// shader smoothstep, which takes two edges and returns a fraction between 0 and 1.
TEST(MathScalar, SmoothStepIsAuthoringToolStyle) {
  EXPECT_FLOAT_EQ(smooth_step(10.0f, 20.0f, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(smooth_step(10.0f, 20.0f, 0.5f), 15.0f);
  // The curve is 3t^2 - 2t^3, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625 of the way, which is
  // 11.5625.
  EXPECT_FLOAT_EQ(smooth_step(10.0f, 20.0f, 0.25f), 10.0f + 10.0f * 0.15625f);
  EXPECT_FLOAT_EQ(smooth_step(10.0f, 20.0f, 3.0f), 20.0f);
}

TEST(MathScalar, SignAndApproximately) {
  // There is no zero result: zero of either sign counts as positive, so the answer can be used as
  // a direction factor.
  EXPECT_EQ(sign(0.0f), 1.0f);
  EXPECT_EQ(sign(-0.0f), 1.0f);
  EXPECT_EQ(sign(3.0f), 1.0f);
  EXPECT_EQ(sign(-0.001f), -1.0f);
  EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(approximately(1.0f, 1.001f));
  // The default tolerance grows with the size of the operands. A gap of 0.5 passes at one million,
  // while 0.001 fails at one.
  EXPECT_TRUE(approximately(1000000.0f, 1000000.5f));
  // Near zero a relative tolerance shrinks to almost nothing, so 1e-6 differs from 0 until the
  // third argument widens the margin to 1e-5.
  EXPECT_FALSE(approximately(0.0f, 1e-6f));
  EXPECT_TRUE(approximately(0.0f, 1e-6f, 1e-5f));
}

// ---- never overshoot ------------------------------------------------------------------------

struct move_case {
  const char* name;
  float current;
  float target;
  float max_delta;
};

// One table feeds both the plain and the angle test, so its values must make sense as numbers and
// as degrees.
class MathMoveTowards : public testing::TestWithParam<move_case> {};

TEST_P(MathMoveTowards, ReachesTargetWithoutOvershoot) {
  const move_case& c = GetParam();
  float v = c.current;
  // Plus or minus one for the direction of travel, so that one check covers both. Going from 10 to
  // -7, the first step gives 7.5, and (-7 - 7.5) * -1 = 14.5 is still short of the target; a
  // negative product means it was passed.
  const float side = sign(c.target - c.current);
  // The step limit keeps a stalled helper from hanging the test; the longest row needs 48 steps.
  for (int step = 0; step < 1000 && v != c.target; ++step) {
    const float next = move_towards(v, c.target, c.max_delta);
    EXPECT_LE(std::fabs(next - v), c.max_delta * 1.0001f);
    EXPECT_GE((c.target - next) * side, 0.0f) << "overshot at step " << step;
    v = next;
  }
  // Exact equality is intended: the last step must return the target itself, or callers waiting
  // for equality would not finish.
  EXPECT_EQ(v, c.target);
}

TEST_P(MathMoveTowards, AngleReachesTargetWithoutOvershoot) {
  const move_case& c = GetParam();
  float v = c.current;
  // Distance is measured along the short turn, so the row from 350 to 20 starts with 30 degrees
  // left instead of 330.
  float remaining = std::fabs(delta_angle(c.current, c.target));
  for (int step = 0; step < 1000 && v != c.target; ++step) {
    const float next = move_towards_angle(v, c.target, c.max_delta);
    const float left = std::fabs(delta_angle(next, c.target));
    EXPECT_LE(left, remaining + 1e-3f) << "moved away at step " << step;
    EXPECT_LE(std::fabs(delta_angle(v, next)), c.max_delta + 1e-3f);
    remaining = left;
    v = next;
  }
  // Compared as an angle, so a value one full turn away from the target would also be accepted
  // here.
  EXPECT_NEAR(delta_angle(v, c.target), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MathMoveTowards,
    testing::Values(move_case{"up_in_steps", 0.0f, 10.0f, 3.0f}, move_case{"down_in_steps", 10.0f, -7.0f, 2.5f},
                    move_case{"one_big_step", 0.0f, 1.0f, 100.0f}, move_case{"exact_steps", 0.0f, 9.0f, 3.0f},
                    move_case{"across_zero_angle", 350.0f, 20.0f, 7.0f}, move_case{"tiny_steps", 1.0f, 1.01f, 0.003f}),
    math_test::case_name());

TEST(MathScalar, MoveTowardsAngleLandsOnTheTargetValue) {
  // Within reach the result is the target itself, not an equivalent angle.
  EXPECT_EQ(move_towards_angle(350.0f, 10.0f, 30.0f), 10.0f);
  // The short turn is 20 degrees, more than the allowed 5, so this is a partial step upward.
  EXPECT_NEAR(move_towards_angle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
}

TEST(MathSmoothDamp, ConvergesWithoutOvershoot) {
  float v = 0.0f;
  // The same variable goes into each call and carries the motion from frame to frame. Resetting it
  // inside the loop would restart the easing from rest.
  float velocity = 0.0f;
  for (int frame = 0; frame < 600; ++frame) {
    v = smooth_damp(v, 10.0f, velocity, 0.3f, infinity, 1.0f / 60.0f);
    // ASSERT ends the test at the first overshoot, so one fault does not produce hundreds of
    // messages.
    ASSERT_LE(v, 10.0f) << "frame " << frame;
  }
  EXPECT_NEAR(v, 10.0f, 1e-3f);
  EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

// With a limit of 5 units a second, half a second covers about 2.5 of the 100 units. The target
// stays far away, so the limit, not the easing near the end, governs the whole run.
TEST(MathSmoothDamp, RespectsMaxSpeed) {
  float v = 0.0f;
  float velocity = 0.0f;
  const float dt = 1.0f / 60.0f;
  for (int frame = 0; frame < 30; ++frame) {
    const float next = smooth_damp(v, 100.0f, velocity, 0.1f, 5.0f, dt);
    EXPECT_LE(next - v, 5.0f * dt * 1.05f) << "frame " << frame;
    v = next;
  }
}

TEST(MathSmoothDamp, ZeroFrameTimeChangesNothing) {
  // Starts away from zero so that an unchanged velocity can be told from one that was reset.
  // Recomputing it as distance over time would divide zero by zero here.
  float velocity = 2.0f;
  EXPECT_EQ(smooth_damp(3.0f, 3.0f, velocity, 0.3f, infinity, 0.0f), 3.0f);
  EXPECT_EQ(velocity, 2.0f);
  vec3 v3{1.0f};
  EXPECT_EQ(smooth_damp(vec3{0.0f}, vec3{5.0f}, v3, 0.3f, 0.0f), vec3{0.0f});
  EXPECT_FALSE(std::isnan(v3.x));
}

TEST(MathSmoothDamp, VectorConvergesWithoutOvershoot) {
  vec3 v{0.0f};
  vec3 velocity{0.0f};
  const vec3 target{3.0f, -4.0f, 12.0f};
  for (int frame = 0; frame < 600; ++frame) {
    v = smooth_damp(v, target, velocity, 0.25f, infinity, 1.0f / 60.0f);
    // Progress is measured along the line from the origin to the target, whose length is 13.
    // Comparing single components would not work, because the target has both positive and
    // negative ones.
    ASSERT_LE(dot(v, normalized(target)), magnitude(target) + 1e-4f) << "frame " << frame;
  }
  EXPECT_NEAR(distance(v, target), 0.0f, 1e-3f);
}

TEST(MathSmoothDamp, AngleGoesTheShortWay) {
  float a = 350.0f;
  float velocity = 0.0f;
  for (int frame = 0; frame < 600; ++frame) a = smooth_damp_angle(a, 10.0f, velocity, 0.2f, infinity, 1.0f / 60.0f);
  // Both 10 and 370 pass this check; the next one tells which way the angle travelled.
  EXPECT_NEAR(delta_angle(a, 10.0f), 0.0f, 1e-2f);
  EXPECT_GT(a, 359.0f);  // went up through 360, not down through 180
}

}  // namespace
}  // namespace km
