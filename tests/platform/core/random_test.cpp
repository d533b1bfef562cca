// The random generator: integer draws exclude the upper end, real draws include both ends,
// and a seed replays the same sequence.
#include <algorithm>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace km_test {
namespace {

// Draws may equal a but not b, and a must be below b, since the test asserts that every draw lies
// between them.
struct int_range_case {
  int a, b;
};

class CoreRandomInt : public ::testing::TestWithParam<int_range_case> {};

// Tracks the smallest and largest draw, so both a value outside the range and an end that is never
// drawn are caught.
TEST_P(CoreRandomInt, DrawsCoverTheLowerEndAndStopBeforeTheUpper) {
  const auto [a, b] = GetParam();
  km::random_source rng(1234u);
  // Starts with the extremes swapped, so the first draw replaces both.
  int lo = INT_MAX, hi = INT_MIN;
  // The widest range holds 200 values, which gives about 100 draws for each. The fixed seed makes
  // the outcome the same on every run.
  for (int i = 0; i < 20000; ++i) {
    const int x = rng.range(a, b);
    ASSERT_GE(x, a);
    ASSERT_LT(x, b);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_EQ(lo, a);
  EXPECT_EQ(hi, b - 1);
}

// The range from 10 to 11 has a single possible value, so every draw must be 10.
INSTANTIATE_TEST_SUITE_P(CoreRanges, CoreRandomInt,
                         ::testing::Values(int_range_case{0, 2}, int_range_case{0, 6}, int_range_case{-3, 3},
                                           int_range_case{10, 11}, int_range_case{-100, 100}));

// With no value to choose from, the first argument comes back, even where it is the larger one:
// range(9, 3) gives 9.
TEST(CoreRandom, EmptyOrReversedIntegerRangeGivesItsLowerEnd) {
  km::random_source rng(7u);
  EXPECT_EQ(rng.range(5, 5), 5);
  EXPECT_EQ(rng.range(9, 3), 9);
}

// The distance between these ends does not fit in an int, so a width computed in int would
// overflow.
TEST(CoreRandom, FullIntegerRangeStaysInside) {
  km::random_source rng(99u);
  for (int i = 0; i < 1000; ++i) EXPECT_NE(rng.range(INT_MIN, INT_MAX), INT_MAX);
}

// Seeds picked so that the top (or bottom) 24-bit draw comes early: the ends of a real range
// are then hit exactly, and the a + (b - a) rounding of this pair would land above b.
struct real_end_case {
  const char* name;
  unsigned seed;
  float a, b;
  bool expect_upper;  // else the lower end
};

// Checks one end per row, because a seed is known to reach only one of them early.
class CoreRandomReal : public ::testing::TestWithParam<real_end_case> {};

TEST_P(CoreRandomReal, DrawsIncludeBothEndsAndNeverLeaveTheRange) {
  const real_end_case& c = GetParam();
  km::random_source rng(c.seed);
  // Starts each bound at the opposite end, so it can only move outwards to the wanted value
  // through real draws.
  float lo = c.b, hi = c.a;
  for (int i = 0; i < 2000; ++i) {
    const float x = rng.range(c.a, c.b);
    ASSERT_GE(x, c.a) << "draw " << i;
    ASSERT_LE(x, c.b) << "draw " << i;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (c.expect_upper)
    EXPECT_EQ(hi, c.b);
  else
    EXPECT_EQ(lo, c.a);
}

// Seed 3406 serves the rows for the upper end and seed 12837 those for the lower. A change to the
// generator's sequence would require new seeds, because the ends are compared exactly.
INSTANTIATE_TEST_SUITE_P(CoreEnds, CoreRandomReal,
                         ::testing::Values(real_end_case{"upper_exact", 3406u, -2.5f, 7.25f, true},
                                           real_end_case{"upper_with_rounding", 3406u, -82.9911575f, 65.9206696f, true},
                                           real_end_case{"lower_exact", 12837u, -82.9911575f, 65.9206696f, false},
                                           real_end_case{"unit_lower", 12837u, 0.0f, 1.0f, false},
                                           real_end_case{"unit_upper", 3406u, 0.0f, 1.0f, true}),
                         [](const ::testing::TestParamInfo<real_end_case>& row) {
                           return std::string(row.param.name);
                         });

// Every entry mixes a real and an integer draw, so both kinds must replay from the same seed.
TEST(CoreRandom, SameSeedSameSequenceAndReseedReplays) {
  km::random_source first(42u), second(42u), other(43u);
  std::vector<float> a, b, c;
  for (int i = 0; i < 100; ++i) {
    a.push_back(first.range(0.0f, 10.0f) + static_cast<float>(first.range(0, 1000)));
    b.push_back(second.range(0.0f, 10.0f) + static_cast<float>(second.range(0, 1000)));
    c.push_back(other.range(0.0f, 10.0f) + static_cast<float>(other.range(0, 1000)));
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Seeding again has to discard the state left by 200 draws, so that the next pair equals the
  // first.
  first.seed(42u);
  EXPECT_EQ(first.range(0.0f, 10.0f) + static_cast<float>(first.range(0, 1000)), a.front());
}

// Both bounds are inclusive, as they are for real ranges.
TEST(CoreRandom, ValueIsInTheUnitInterval) {
  km::random_source rng(5u);
  for (int i = 0; i < 10000; ++i) {
    const float v = rng.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

}  // namespace
}  // namespace km_test
