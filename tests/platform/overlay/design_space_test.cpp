// Design rectangles scale to the screen on each axis (text by the smaller factor), and what is
// hit is what is drawn: a tap lands on the scaled button, not where the design put it.
#include "overlay_test_support.h"

namespace km::overlay_test {
namespace {

struct scale_case {
  const char* name;
  vec2 design, screen;
  rect in, out;
  float text_scale;
};

void PrintTo(const scale_case& c, std::ostream* os) { *os << c.name; }

class DesignSpace : public ::testing::TestWithParam<scale_case> {};

TEST_P(DesignSpace, scales_rectangles_per_axis_and_text_by_the_smaller_factor) {
  const scale_case& c = GetParam();
  const overlay::design_space s{c.design, c.screen};
  const rect r = s.to_screen(c.in);
  EXPECT_FLOAT_EQ(r.x, c.out.x);
  EXPECT_FLOAT_EQ(r.y, c.out.y);
  EXPECT_FLOAT_EQ(r.width, c.out.width);
  EXPECT_FLOAT_EQ(r.height, c.out.height);
  EXPECT_FLOAT_EQ(s.text_scale(), c.text_scale);
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, DesignSpace,
    ::testing::Values(
        scale_case{"same_size", {1280, 720}, {1280, 720}, {0, 150, 100, 100}, {0, 150, 100, 100}, 1.0f},
        scale_case{"full_hd", {1280, 720}, {1920, 1080}, {100, 150, 200, 50}, {150, 225, 300, 75}, 1.5f},
        scale_case{"taller_screen", {1280, 720}, {1280, 1024}, {0, 360, 640, 90}, {0, 512, 640, 128}, 1.0f},
        scale_case{"smaller_screen", {1280, 720}, {640, 360}, {1180, 620, 100, 100}, {590, 310, 50, 50}, 0.5f},
        scale_case{"store_laid_out_for_1024x768",
                   {1024, 768},
                   {2048, 1152},
                   {512, 384, 256, 128},
                   {1024, 576, 512, 192},
                   1.5f},
        // A design side that is not positive leaves that axis unscaled rather than dividing by it.
        scale_case{"no_design_height", {1280, 0}, {2560, 1440}, {10, 10, 10, 10}, {20, 10, 20, 10}, 1.0f}),
    [](const ::testing::TestParamInfo<scale_case>& i) { return std::string(i.param.name); });

struct hit_case {
  const char* name;
  int screen_w, screen_h;
  vec2 design;
  rect button;  // design pixels from the top left
  vec2 tap;     // screen pixels from the bottom left
  bool pressed;
};

void PrintTo(const hit_case& c, std::ostream* os) { *os << c.name; }

class ScaledHits : public overlay_session, public ::testing::WithParamInterface<hit_case> {};

TEST_P(ScaledHits, a_tap_presses_the_button_where_it_is_drawn) {
  const hit_case& c = GetParam();
  open(platform_kind::android, c.screen_w, c.screen_h);
  overlay::overlay_button& b = add_overlay_button(c.button, c.design);
  frames(2);
  tap(device::finger, c.tap);
  EXPECT_EQ(b.presses, c.pressed ? 1 : 0);
}

// A 200 x 100 button at (100, 100) of a 1280 x 720 design: on a 2560 x 1440 screen it covers
// pixels 200..600 across and 200..400 down (1040..1240 from the bottom).
INSTANTIATE_TEST_SUITE_P(
    Overlay, ScaledHits,
    ::testing::Values(
        hit_case{"centre_of_the_scaled_button", 2560, 1440, {1280, 720}, {100, 100, 200, 100}, {400, 1140}, true},
        hit_case{"near_its_far_corner", 2560, 1440, {1280, 720}, {100, 100, 200, 100}, {590, 1050}, true},
        hit_case{"where_the_design_put_it_unscaled", 2560, 1440, {1280, 720}, {100, 100, 200, 100}, {150, 1310}, false},
        hit_case{"past_its_right_edge", 2560, 1440, {1280, 720}, {100, 100, 200, 100}, {610, 1140}, false},
        hit_case{"its_own_design_size", 1280, 720, {640, 360}, {100, 100, 200, 100}, {400, 420}, true},
        hit_case{"its_own_design_size_unscaled_spot", 1280, 720, {640, 360}, {100, 100, 200, 100}, {150, 570}, false}),
    [](const ::testing::TestParamInfo<hit_case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km::overlay_test
