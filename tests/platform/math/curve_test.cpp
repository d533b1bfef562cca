// Animation curves: values at and between keys, steps, wrap modes, edge cases, key editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "math_test_util.h"
#include "platform/math/math.h"

namespace km {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// (0, 0) leaving with slope 2, (2, 4) arriving with slope 1, (3, 1) flat.
animation_curve three_keys() {
  // Each key is {time, value, in tangent, out tangent}, so {2, 4, 1, -3} arrives with slope 1 and
  // leaves with slope -3.
  return animation_curve({{2, 4, 1, -3}, {0, 0, 0, 2}, {3, 1, 0, 0}});  // out of order on purpose
}

struct eval_case {
  // Becomes the test's name suffix through case_name, so it must be unique in its table and use
  // only letters, digits and underscores.
  const char* name;
  float t;
  float expected;
};

class MathCurveThreeKeys : public testing::TestWithParam<eval_case> {};

TEST_P(MathCurveThreeKeys, Evaluates) {
  const eval_case& c = GetParam();
  EXPECT_NEAR(three_keys().evaluate(c.t), c.expected, 1e-5f);
}

// By hand, segment [0, 2] at t = 0.5: s = 0.25, length 2, m0 = 2 * 2 = 4, m1 = 1 * 2 = 2;
// h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875;
// value = 0.140625 * 4 + 0.15625 * 4 - 0.046875 * 2 = 1.09375.
// Segment [2, 3] at t = 2.5: s = 0.5, length 1, m0 = -3, m1 = 0;
// value = 0.5 * 4 + 0.125 * (-3) + 0.5 * 1 = 2.125.
INSTANTIATE_TEST_SUITE_P(Table, MathCurveThreeKeys,
                         testing::Values(eval_case{"at_first_key", 0.0f, 0.0f}, eval_case{"at_middle_key", 2.0f, 4.0f},
                                         eval_case{"at_last_key", 3.0f, 1.0f},
                                         eval_case{"hermite_first_segment", 0.5f, 1.09375f},
                                         eval_case{"hermite_second_segment", 2.5f, 2.125f},
                                         eval_case{"before_first_clamps", -5.0f, 0.0f},
                                         eval_case{"after_last_clamps", 99.0f, 1.0f}),
                         math_test::case_name());

TEST(MathCurve, KeysAreSorted) {
  const animation_curve c = three_keys();
  // Stops the test before the indexing below if a key was lost.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].time, 0.0f);
  EXPECT_EQ(c[1].time, 2.0f);
  EXPECT_EQ(c[2].time, 3.0f);
  EXPECT_EQ(c.start_time(), 0.0f);
  EXPECT_EQ(c.end_time(), 3.0f);
}

TEST(MathCurve, EmptyAndSingleKey) {
  const animation_curve empty;
  // With no keys there is nothing to clamp to, and the value is 0 at whatever time is asked.
  EXPECT_EQ(empty.evaluate(0.0f), 0.0f);
  EXPECT_EQ(empty.evaluate(12.0f), 0.0f);
  // The tangents 3 and -2 are set to show that a lone key ignores them: it gives 7 before, at and
  // after its time.
  const animation_curve single({{1.0f, 7.0f, 3.0f, -2.0f}});
  for (float t : {-100.0f, 0.0f, 1.0f, 1.5f, 100.0f}) EXPECT_EQ(single.evaluate(t), 7.0f) << t;
}

TEST(MathCurve, Helpers) {
  // The slope is (10 - 0) / (3 - 1) = 5, stored in both facing tangents, so at 1.6 the value is 5
  // * 0.6 = 3.
  const animation_curve line = animation_curve::linear(1, 0, 3, 10);
  EXPECT_NEAR(line.evaluate(1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(line.evaluate(1.6f), 3.0f, 1e-5f);
  EXPECT_NEAR(line.evaluate(2.0f), 5.0f, 1e-5f);
  EXPECT_NEAR(line.evaluate(3.0f), 10.0f, 1e-6f);
  EXPECT_EQ(line[0].out_tangent, 5.0f);
  EXPECT_EQ(line[1].in_tangent, 5.0f);

  const animation_curve ease = animation_curve::ease_in_out(0, 2, 1, 4);
  EXPECT_NEAR(ease.evaluate(0.5f), 3.0f, 1e-6f);
  // At s = 0.25 the blend is 3 * 0.0625 - 2 * 0.015625 = 0.15625, applied to the rise of 2 from
  // the starting value 2.
  EXPECT_NEAR(ease.evaluate(0.25f), 2.0f + 2.0f * 0.15625f, 1e-6f);  // 3s^2 - 2s^3
  EXPECT_EQ(ease[0].out_tangent, 0.0f);

  const animation_curve flat = animation_curve::constant(0, 5, 0.7f);
  for (float t : {-1.0f, 0.0f, 2.5f, 5.0f, 9.0f}) EXPECT_NEAR(flat.evaluate(t), 0.7f, 1e-6f);

  // Equal start and end times leave no length to divide by for a slope, and two keys may not share
  // a time, so one key remains.
  EXPECT_EQ(animation_curve::linear(2, 3, 2, 9).size(), 1u);
}

TEST(MathCurve, InfiniteTangentsAreSteps) {
  // Step out of the first key: hold 1 until the second key.
  const animation_curve out_step({{0, 1, 0, inf}, {1, 5, 0, 0}, {2, 3, 0, 0}});
  // A held value is returned untouched, hence the exact comparisons. The hold lasts up to 0.999,
  // and at exactly 1 the second key's value takes over.
  EXPECT_EQ(out_step.evaluate(0.0f), 1.0f);
  EXPECT_EQ(out_step.evaluate(0.5f), 1.0f);
  EXPECT_EQ(out_step.evaluate(0.999f), 1.0f);
  EXPECT_EQ(out_step.evaluate(1.0f), 5.0f);
  EXPECT_NEAR(out_step.evaluate(1.5f), 4.0f, 1e-6f);  // flat tangents: halfway at the middle
  // A right key's infinite in tangent also steps; negative infinity too.
  const animation_curve in_step({{0, 2, 0, 0}, {1, 8, -inf, 0}});
  // The left key's out tangent is finite here, so the step comes from the right key alone. Putting
  // an infinity into the Hermite sum would give an infinite or NaN value instead of 2.
  EXPECT_EQ(in_step.evaluate(0.7f), 2.0f);
  EXPECT_EQ(in_step.evaluate(1.0f), 8.0f);
}

struct wrap_case {
  const char* name;
  // Applies to times before the first key; post applies to times after the last one.
  wrap_mode pre;
  wrap_mode post;
  float t;
  float expected;
};

class MathCurveWrap : public testing::TestWithParam<wrap_case> {};

TEST_P(MathCurveWrap, WrapsOutsideTheKeys) {
  const wrap_case& c = GetParam();
  // A line from (1, 0) to (3, 10): value = 5 * (t - 1) inside.
  animation_curve curve = animation_curve::linear(1, 0, 3, 10);
  // The two modes are set independently, and rows that use different modes for each side would
  // fail if one setter changed both.
  curve.set_pre_wrap(c.pre);
  curve.set_post_wrap(c.post);
  EXPECT_NEAR(curve.evaluate(c.t), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MathCurveWrap,
    testing::Values(wrap_case{"clamp_before", wrap_mode::clamp, wrap_mode::clamp, -3.0f, 0.0f},
                    wrap_case{"clamp_after", wrap_mode::clamp, wrap_mode::clamp, 7.0f, 10.0f},
                    wrap_case{"loop_after", wrap_mode::clamp, wrap_mode::loop, 3.5f, 2.5f},
                    wrap_case{"loop_after_many", wrap_mode::clamp, wrap_mode::loop, 9.5f, 2.5f},
                    wrap_case{"loop_before", wrap_mode::loop, wrap_mode::clamp, 0.5f, 7.5f},
                    wrap_case{"loop_before_leaves_after_clamped", wrap_mode::loop, wrap_mode::clamp, 3.5f, 10.0f},
                    wrap_case{"ping_pong_after", wrap_mode::clamp, wrap_mode::ping_pong, 3.5f, 7.5f},
                    wrap_case{"ping_pong_after_second_lap", wrap_mode::clamp, wrap_mode::ping_pong, 5.5f, 2.5f},
                    wrap_case{"ping_pong_before", wrap_mode::ping_pong, wrap_mode::clamp, 0.5f, 2.5f},
                    wrap_case{"inside_unaffected", wrap_mode::loop, wrap_mode::ping_pong, 2.0f, 5.0f}),
    math_test::case_name());

TEST(MathCurve, EditingKeepsOrder) {
  animation_curve c;
  // add_key returns the index at which the key landed after sorting. Time 0 goes in front of time
  // 2 and gets index 0, then time 1 goes between them and gets index 1.
  EXPECT_EQ(c.add_key({2, 20, 0, 0}), std::optional<std::size_t>(0));
  EXPECT_EQ(c.add_key({0, 0, 0, 0}), std::optional<std::size_t>(0));
  EXPECT_EQ(c.add_key({1, 10, 0, 0}), std::optional<std::size_t>(1));
  EXPECT_EQ(c.add_key({1, 99, 0, 0}), std::nullopt);  // a key at t = 1 exists
  ASSERT_EQ(c.size(), 3u);
  // The refused key must not have overwritten the value of the one already there.
  EXPECT_EQ(c[1].value, 10.0f);

  // The times 0, 1, 2 become 1, 2, 5, so the moved key's index changes from 0 to 2 and callers
  // must use the returned one.
  EXPECT_EQ(c.move_key(0, {5, 50, 0, 0}), std::optional<std::size_t>(2));
  EXPECT_EQ(c[0].time, 1.0f);
  EXPECT_EQ(c[2].time, 5.0f);
  // Moving onto another key's time keeps the old time.
  EXPECT_EQ(c.move_key(2, {1, 42, 0, 0}), std::optional<std::size_t>(2));
  EXPECT_EQ(c[2].time, 5.0f);
  // Only the time is refused in a clash; the new value is still taken.
  EXPECT_EQ(c[2].value, 42.0f);
  EXPECT_EQ(c.move_key(9, {0, 0, 0, 0}), std::nullopt);

  c.remove_key(0);
  // An index past the end is ignored, so only the key at time 1 has gone and times 2 and 5 remain.
  c.remove_key(17);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].time, 2.0f);
}

TEST(MathCurve, NanTimeIsHarmless) {
  const animation_curve c = animation_curve::linear(0, 0, 1, 1);
  // Every ordered comparison with NaN is false, so neither the clamping tests nor a search by time
  // can be relied on to keep the key index in range.
  const float v = c.evaluate(std::numeric_limits<float>::quiet_NaN());
  (void)v;  // any value; it must not crash or read out of bounds
  SUCCEED();
}

}  // namespace
}  // namespace km
