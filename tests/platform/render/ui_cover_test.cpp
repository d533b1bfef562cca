// Thinning see-through UI pictures: a picture's cover must hold every texel that can show
// (bilinear filtering reaches one texel beyond a visible one) and leave out the clear middle of a
// vignette; a quad cut to the cover keeps its corners and texture coordinates where they were.
#include "platform/render/gl/ui_cover.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace km::render::detail {
namespace {

using alpha_fn = std::function<std::uint8_t(int x, int y)>;

// Builds RGBA bytes, row y = 0 first. The whole buffer starts at 255, so only alpha varies: in a
// picture 4 wide, texel (2, 1) has its alpha at (1 * 4 + 2) * 4 + 3 = byte 27.
std::vector<std::uint8_t> picture(int w, int h, const alpha_fn& alpha) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4u + 3u] = alpha(x, y);
  return px;
}

// Box edges count as inside, so a point on the seam between two touching boxes is covered.
bool covered(const std::vector<uv_box>& cover, float u, float v) {
  for (const uv_box& b : cover)
    if (u >= b.u0 && u <= b.u1 && v >= b.v0 && v <= b.v1) return true;
  return false;
}

// Sums the boxes without removing overlaps, so a cover that draws a spot twice pays for it twice
// against the limit.
float area(const std::vector<uv_box>& cover) {
  float a = 0.0f;
  for (const uv_box& b : cover) a += (b.u1 - b.u0) * (b.v1 - b.v0);
  return a;
}

// One picture for the suite. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct cover_case {
  std::string name;
  int w, h;
  alpha_fn alpha;
  float most_area;  // share of the picture the cover may take
};

class UiCover : public testing::TestWithParam<cover_case> {};

TEST_P(UiCover, HoldsEveryTexelThatCanShowAndLittleElse) {
  const cover_case& c = GetParam();
  const auto px = picture(c.w, c.h, c.alpha);
  const std::vector<uv_box> cover = picture_cover(c.w, c.h, px);
  // The slack absorbs float rounding in the sum. With a limit of 0, the clear picture still allows
  // no box of real size.
  EXPECT_LE(area(cover), c.most_area + 1e-4f);
  EXPECT_LE(cover.size(), 128u);
  // Every point of a texel whose 3x3 neighbourhood shows anything must be covered: those are the
  // points a bilinear sample can take a visible texel's colour at.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      bool near_visible = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // Neighbours beyond the picture's border are skipped, not wrapped: a visible texel on
          // the right edge asks for no cover on the left edge.
          if (nx >= 0 && ny >= 0 && nx < c.w && ny < c.h && c.alpha(nx, ny) != 0) near_visible = true;
        }
      if (!near_visible) continue;
      // Samples lie just inside the texel's edges, so rounding on a shared border cannot decide
      // the result.
      for (float fy : {0.01f, 0.5f, 0.99f})
        for (float fx : {0.01f, 0.5f, 0.99f}) {
          const float u = (static_cast<float>(x) + fx) / static_cast<float>(c.w);
          const float v = (static_cast<float>(y) + fy) / static_cast<float>(c.h);
          ASSERT_TRUE(covered(cover, u, v)) << "texel " << x << "," << y;
        }
    }
}

// Works only at 160x90, the size its case gives. The clear ellipse reaches 0.45 / 1.6 * 160 = 45
// texels sideways and 40.5 up and down, about 40% of the picture, so a limit of 0.75 leaves room
// for box-shaped steps along the rim.
std::uint8_t vignette(int x, int y) {
  const double r = std::hypot((x / 160.0 - 0.5) * 1.6, y / 90.0 - 0.5);
  return r > 0.45 ? 120 : 0;
}

std::uint8_t lens(int x, int y) {
  const double dx = x / 128.0 - 0.5, dy = y / 128.0 - 0.5;
  if (std::hypot(dx, dy) > 0.4) return 255;
  // At 128 texels, one step from the centre is already 0.0078, so each hair is a single texel
  // wide: column 64 and row 64.
  return (std::abs(dx) < 0.004 || std::abs(dy) < 0.004) ? 230 : 0;  // cross hairs through the clear middle
}

// The dot's alpha is 1, the faintest that shows, so a cover that ignores faint texels fails. Every
// checker texel has a visible neighbour, so the whole picture must be covered, and the limit of 1
// leaves no room for overlapping boxes.
INSTANTIATE_TEST_SUITE_P(
    Pictures, UiCover,
    testing::Values(
        cover_case{"opaque", 64, 32, [](int, int) -> std::uint8_t { return 255; }, 1.0f},
        cover_case{"clear", 64, 32, [](int, int) -> std::uint8_t { return 0; }, 0.0f},
        cover_case{"vignette", 160, 90, vignette, 0.75f}, cover_case{"lens_with_cross_hairs", 128, 128, lens, 0.75f},
        cover_case{"one_dot", 100, 100, [](int x, int y) -> std::uint8_t { return x == 70 && y == 20; }, 0.05f},
        cover_case{"checker", 40, 40, [](int x, int y) -> std::uint8_t { return (x + y) % 2 ? 255 : 0; }, 1.0f}),
    [](const testing::TestParamInfo<cover_case>& i) { return i.param.name; });

// Corners run around the rectangle from `at`, with uv in the same order. Corners 0 and 2 are
// therefore opposite, which uv_at and the tests below rely on.
ui::draw_quad screen_quad(vec2 at, vec2 size, vec2 uv0 = {0, 0}, vec2 uv1 = {1, 1}) {
  ui::draw_quad q;
  q.corners = {vec3(at, 0), vec3(at.x + size.x, at.y, 0), vec3(at + size, 0), vec3(at.x, at.y + size.y, 0)};
  q.uv = {uv0, vec2(uv1.x, uv0.y), uv1, vec2(uv0.x, uv1.y)};
  return q;
}

// The texture coordinate a cut quad gives a screen point, or none outside every part.
bool uv_at(const std::vector<ui::draw_quad>& parts, vec2 p, vec2& uv) {
  for (const ui::draw_quad& q : parts) {
    const vec2 c0(q.corners[0]), c2(q.corners[2]);
    const vec2 lo = glm::min(c0, c2), hi = glm::max(c0, c2);
    if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) continue;
    // Measured from corner 0, not from the lower bound, so s and t stay paired with uv[0] and
    // uv[2] whichever way the corners run.
    const float s = (p.x - c0.x) / (c2.x - c0.x), t = (p.y - c0.y) / (c2.y - c0.y);
    uv = vec2(q.uv[0].x + s * (q.uv[2].x - q.uv[0].x), q.uv[0].y + t * (q.uv[2].y - q.uv[0].y));
    return true;
  }
  return false;
}

TEST(UiCoverQuads, PartsMapTheScreenToTheTextureAsTheWholeQuadDid) {
  const std::vector<uv_box> cover = {{0.0f, 0.0f, 1.0f, 0.25f}, {0.0f, 0.75f, 1.0f, 1.0f}};
  struct quad_case {
    const char* name;
    ui::draw_quad q;
  };
  // In the last case v runs from 0.5 to 1, so only the second box can match: ft = 0.6 gives v =
  // 0.8, covered, while 0.45 gives 0.725, not covered.
  const quad_case cases[] = {
      {"plain", screen_quad({100, 50}, {400, 200})},
      {"mirrored", screen_quad({100, 50}, {400, 200}, {1, 0}, {0, 1})},
      {"half the picture", screen_quad({0, 0}, {300, 300}, {0, 0.5f}, {1, 1})},
  };
  for (const quad_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ui::draw_quad> parts;
    append_covered(c.q, cover, parts);
    ASSERT_FALSE(parts.empty());
    const vec2 c0(c.q.corners[0]), c2(c.q.corners[2]);
    for (float ft : {0.05f, 0.2f, 0.45f, 0.6f, 0.8f, 0.95f})
      for (float fs : {0.1f, 0.5f, 0.9f}) {
        const vec2 p = c0 + vec2(fs, ft) * (c2 - c0);
        const vec2 want = c.q.uv[0] + vec2(fs, ft) * (c.q.uv[2] - c.q.uv[0]);
        vec2 got;
        const bool in_part = uv_at(parts, p, got);
        // Checked both ways: a missing part fails where the cover holds the point, and an extra
        // part fails where it does not.
        EXPECT_EQ(in_part, covered(cover, want.x, want.y)) << fs << "," << ft;
        if (in_part) {
          EXPECT_NEAR(got.x, want.x, 1e-5f);
          EXPECT_NEAR(got.y, want.y, 1e-5f);
        }
      }
  }
}

TEST(UiCoverQuads, QuadsThatCannotBeCutExactlyStayWhole) {
  // The cover takes just a quarter of the picture, so a quad that was cut after all would come
  // back with different corners.
  const std::vector<uv_box> cover = {{0.0f, 0.0f, 1.0f, 0.25f}};
  ui::draw_quad tiled = screen_quad({0, 0}, {300, 300}, {0, 0}, {3, 3});  // repeats the picture
  ui::draw_quad triangle = screen_quad({0, 0}, {300, 300});
  triangle.corners[3] = triangle.corners[2];
  ui::draw_quad turned_uv = screen_quad({0, 0}, {300, 300});
  // Now u changes along the screen's y and v along x, so a box in the texture no longer maps to
  // the same box on the quad.
  std::swap(turned_uv.uv[1], turned_uv.uv[3]);  // texture turned a quarter against the corners
  for (const ui::draw_quad& q : {tiled, triangle, turned_uv}) {
    std::vector<ui::draw_quad> parts;
    append_covered(q, cover, parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].corners, q.corners);
    EXPECT_EQ(parts[0].uv, q.uv);
  }
}

// Compares exactly, without a tolerance. Sizes such as 333.3 have no exact float form, so corners
// recomputed by interpolation could differ in their last bits.
TEST(UiCoverQuads, AWholeCoverKeepsTheQuadBitForBit) {
  ui::draw_quad q = screen_quad({0.1f, 0.3f}, {333.3f, 177.7f}, {0.1f, 0.2f}, {0.9f, 0.7f});
  std::vector<ui::draw_quad> parts;
  append_covered(q, {{0.0f, 0.0f, 1.0f, 1.0f}}, parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].corners, q.corners);
  EXPECT_EQ(parts[0].uv, q.uv);
}

}  // namespace
}  // namespace km::render::detail
