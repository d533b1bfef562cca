// The automatic render scale as a pure controller: frame-time sequences in, scales out. It must
// come down fast when frames run long, climb back when there is headroom, and hold steady on a
// scene whose cost sits near the target, without flickering between two scales.
#include "platform/render/render_scale.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace km::render::detail {
namespace {

constexpr double target = 1000.0 / 60.0;

// A frame's milliseconds for the scale it was drawn at and its number.
using frame_model = std::function<double(float scale, int frame)>;

struct run_result {
  std::vector<float> scales;  // after each frame
  int changes_in_second_half = 0;
  int raises = 0;
};

run_result run(const frame_model& model, int frames) {
  render_scale_controller c;
  run_result r;
  float previous = c.scale();
  for (int f = 0; f < frames; ++f) {
    const float s = c.update(model(c.scale(), f));
    if (s != previous) {
      if (f >= frames / 2) ++r.changes_in_second_half;
      if (s > previous) ++r.raises;
    }
    previous = s;
    r.scales.push_back(s);
  }
  return r;
}

// Rasterising follows the pixels (the square of the scale) on top of a fixed part.
frame_model pixels(double fixed_ms, double full_scale_ms) {
  return [=](float s, int) { return fixed_ms + (full_scale_ms - fixed_ms) * static_cast<double>(s * s); };
}

struct scale_case {
  std::string name;
  frame_model model;
  int frames;
  float lowest_end, highest_end;  // where the scale must settle
  int most_changes_late;          // scale changes allowed in the run's second half
};

class RenderScale : public testing::TestWithParam<scale_case> {};

TEST_P(RenderScale, SettlesWhereTheTargetHoldsAndStaysThere) {
  const scale_case& c = GetParam();
  const run_result r = run(c.model, c.frames);
  const float end = r.scales.back();
  EXPECT_GE(end, c.lowest_end - 1e-4f);
  EXPECT_LE(end, c.highest_end + 1e-4f);
  EXPECT_LE(r.changes_in_second_half, c.most_changes_late);
  for (float s : r.scales) {
    EXPECT_GE(s, 0.5f - 1e-4f);
    EXPECT_LE(s, 1.0f + 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimes, RenderScale,
    testing::Values(
        // Plenty of headroom at full scale: nothing moves.
        scale_case{"fast_everywhere", [](float, int) { return 8.0; }, 2000, 1.0f, 1.0f, 0},
        // Far too slow even at the floor: the floor holds and nothing flickers.
        scale_case{"slow_everywhere", [](float, int) { return 80.0; }, 2000, 0.5f, 0.5f, 0},
        // 17 fps at full scale, 60 reachable near 0.6: it settles there and stays.
        scale_case{"pixel_bound", pixels(3.0, 58.0), 3000, 0.5f, 0.65f, 0},
        // Just over the target at full scale: one or two steps down, then steady.
        scale_case{"slightly_slow", pixels(4.0, 19.0), 3000, 0.85f, 0.95f, 0},
        // Long frames that stop: back up to full scale.
        scale_case{"load_then_light",
                   [](float s, int f) { return f < 200 ? 60.0 : 2.0 + 8.0 * static_cast<double>(s * s); }, 3000, 1.0f,
                   1.0f, 0},
        // A cost cliff just above 0.7 that the pixel rule cannot foresee: each try to climb it
        // goes back to 0.7 at once (two changes), and tries grow rarer (at most one every 64
        // windows), so the second half of the run sees at most three of them.
        scale_case{"cliff", [](float s, int) { return s > 0.72f ? 30.0 : 10.0; }, 6000, 0.7f, 0.7f + 0.05f, 6},
        // Every 20th frame a stall (a texture upload, a sound decoded): medians ignore them.
        scale_case{"stalls", [](float, int f) { return f % 20 == 7 ? 200.0 : 9.0; }, 2000, 1.0f, 1.0f, 0}),
    [](const testing::TestParamInfo<scale_case>& i) { return i.param.name; });

TEST(RenderScaleController, ComesDownWithinOneWindowOfSlowFrames) {
  render_scale_controller c;
  float s = 1.0f;
  for (int i = 0; i < 20; ++i) s = c.update(58.0);
  EXPECT_LE(s, 0.55f);  // 17 fps needs about 0.54 of the pixels' side: one decision, not ten
}

TEST(RenderScaleController, FrameTimesThatAreNotTimesAreIgnored) {
  render_scale_controller c;
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -5.0};
  for (int i = 0; i < 200; ++i) EXPECT_EQ(c.update(bad[i % 4]), 1.0f);
  // ... and do not count toward a window: a few real slow frames later it still has not decided.
  for (int i = 0; i < 19; ++i) EXPECT_EQ(c.update(60.0), 1.0f);
  EXPECT_LT(c.update(60.0), 1.0f);
}

TEST(RenderScaleController, AFailedClimbWaitsLongerEachTime) {
  // The cliff: 0.75 costs 30 ms, 0.7 costs 10. Count the windows between tries at 0.75.
  render_scale_controller c;
  std::vector<int> tries;
  for (int f = 0; f < 20 * 400; ++f) {
    const float before = c.scale();
    const float after = c.update(before > 0.72f ? 30.0 : 10.0);
    if (after > 0.72f && before <= 0.72f) tries.push_back(f / 20);
  }
  ASSERT_GE(tries.size(), 4u);
  for (std::size_t i = 2; i < tries.size(); ++i)
    EXPECT_GE(tries[i] - tries[i - 1], tries[i - 1] - tries[i - 2]) << "try " << i;
  EXPECT_GT(tries[3] - tries[2], tries[2] - tries[1]);
  EXPECT_GE(tries.back() - tries[tries.size() - 2], 32);  // at most one try a minute or so at 60 fps
  EXPECT_LE(tries.size(), 12u);
}

TEST(RenderScaleController, ResetStartsAgainAtFullScale) {
  render_scale_controller c;
  for (int i = 0; i < 100; ++i) c.update(80.0);
  ASSERT_EQ(c.scale(), 0.5f);
  c.reset();
  EXPECT_EQ(c.scale(), 1.0f);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(c.update(80.0), 1.0f);  // the old window is gone too
}

}  // namespace
}  // namespace km::render::detail
