// Rectangles: edges, containment (half-open) and overlap.
#include <gtest/gtest.h>

#include "platform/math/math.h"

namespace km {
namespace {

// The four values are x, y, width and height, so the far edges are 10 + 30 = 40 and 20 + 40 = 60,
// and the center is half a size in from the corner.
TEST(MathRect, Edges) {
  const rect r{10, 20, 30, 40};
  EXPECT_EQ(r.x_min(), 10);
  EXPECT_EQ(r.x_max(), 40);
  EXPECT_EQ(r.y_min(), 20);
  EXPECT_EQ(r.y_max(), 60);
  EXPECT_EQ(r.center(), (vec2{25, 40}));
  EXPECT_EQ(r.size(), (vec2{30, 40}));
  // Takes two corners, not a corner and a size.
  EXPECT_EQ(rect::from_min_max(vec2{10, 20}, vec2{40, 60}), r);
}

// The min edges belong to the rect and the max edges do not, so a point on the border between two
// adjoining rects lies in just one.
TEST(MathRect, ContainsIsHalfOpen) {
  const rect r{0, 0, 10, 5};
  const struct {
    vec2 p;
    bool inside;
  } rows[] = {{{0, 0}, true},  {{5, 2.5f}, true},    {{9.99f, 4.99f}, true}, {{10, 2}, false},
              {{5, 5}, false}, {{-0.01f, 2}, false}, {{5, -0.01f}, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.p.x << ", " << row.p.y);
    EXPECT_EQ(r.contains(row.p), row.inside);
  }
  // Drawn from the other corner: the same area.
  EXPECT_TRUE((rect{10, 5, -10, -5}).contains(vec2{5, 2}));
}

TEST(MathRect, Overlaps) {
  const rect a{0, 0, 10, 10};
  EXPECT_TRUE(a.overlaps(rect{5, 5, 10, 10}));
  EXPECT_TRUE(a.overlaps(rect{2, 2, 1, 1}));        // inside
  EXPECT_TRUE(a.overlaps(rect{-5, -5, 30, 30}));    // around
  EXPECT_FALSE(a.overlaps(rect{10, 0, 5, 5}));      // touching edge
  EXPECT_FALSE(a.overlaps(rect{0, 11, 5, 5}));      // above
  // Covers 5 to 15 on both axes once the corners are sorted.
  EXPECT_TRUE(a.overlaps(rect{15, 15, -10, -10}));  // negative size
}

}  // namespace
}  // namespace km
