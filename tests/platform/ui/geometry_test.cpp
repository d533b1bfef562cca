// The shapes images draw: nine slices keep their corners, fills cover the right part, and the
// draw list cuts quads to their clip rectangle with matching texture coordinates.
#include <gtest/gtest.h>

#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"

namespace km::ui {
namespace {

float area_of(const std::vector<local_quad>& quads) {
  // Each quad as two triangles (0, 1, 2) and (0, 2, 3).
  auto tri = [](vec2 a, vec2 b, vec2 c) {
    return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  };
  float sum = 0.0f;
  for (const auto& q : quads)
    sum += tri(q.position[0], q.position[1], q.position[2]) + tri(q.position[0], q.position[2], q.position[3]);
  return sum;
}

TEST(UiGeometry, nine_slices_keep_their_corners_and_shrink_when_the_rectangle_is_too_small) {
  std::vector<local_quad> q;
  add_sliced(q, rect{0, 0, 200, 100}, rect{0, 0, 1, 1}, vec4(16, 16, 16, 16), vec4(0.25f), true);
  ASSERT_EQ(q.size(), 9u);
  // The bottom-left corner is 16 by 16 units and shows the picture's bottom-left quarter.
  EXPECT_EQ(q[0].position[2], vec2(16, 16));
  EXPECT_EQ(q[0].uv[2], vec2(0.25f, 0.25f));
  EXPECT_EQ(q[8].position[0], vec2(184, 84));
  EXPECT_FLOAT_EQ(area_of(q), 200.0f * 100.0f);
  q.clear();
  add_sliced(q, rect{0, 0, 200, 100}, rect{0, 0, 1, 1}, vec4(16), vec4(0.25f), false);
  EXPECT_EQ(q.size(), 8u) << "no centre";
  q.clear();
  add_sliced(q, rect{0, 0, 20, 100}, rect{0, 0, 1, 1}, vec4(16), vec4(0.25f), true);
  EXPECT_EQ(q[0].position[2].x, 10.0f) << "borders wider than the rectangle share it";
}

TEST(UiGeometry, fills_cover_the_part_they_are_asked_for) {
  struct row {
    const char* name;
    fill_method method;
    int origin;
    float amount;
    bool clockwise;
    float area;   // of a 100 by 100 square
    vec2 inside;  // a point that must be covered
  };
  const row rows[] = {
      {"horizontal from the left", fill_method::horizontal, 0, 0.3f, true, 3000, {10, 50}},
      {"horizontal from the right", fill_method::horizontal, 1, 0.3f, true, 3000, {90, 50}},
      {"vertical from the top", fill_method::vertical, 1, 0.5f, true, 5000, {50, 90}},
      {"radial quarter from the bottom, clockwise", fill_method::radial, 0, 0.25f, true, 2500, {10, 40}},
      {"radial quarter from the bottom, counter-clockwise", fill_method::radial, 0, 0.25f, false, 2500, {90, 40}},
      {"radial eighth from the top", fill_method::radial, 2, 0.125f, true, 1250, {60, 95}},
      {"radial three quarters", fill_method::radial, 0, 0.75f, true, 7500, {50, 90}},
      {"radial full", fill_method::radial, 0, 1.0f, true, 10000, {99, 99}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<local_quad> q;
    add_filled(q, rect{0, 0, 100, 100}, rect{0, 0, 1, 1}, r.method, r.origin, r.amount, r.clockwise);
    EXPECT_NEAR(area_of(q), r.area, 1.0f);
    bool covered = false;
    for (const auto& quad : q) {
      // Inside one of the two triangles of the quad.
      auto in_tri = [](vec2 p, vec2 a, vec2 b, vec2 c) {
        auto s = [](vec2 p1, vec2 p2, vec2 p3) {
          return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
        };
        const float d1 = s(p, a, b), d2 = s(p, b, c), d3 = s(p, c, a);
        return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
      };
      covered = covered || in_tri(r.inside, quad.position[0], quad.position[1], quad.position[2]) ||
                in_tri(r.inside, quad.position[0], quad.position[2], quad.position[3]);
      // Texture coordinates follow the position over the whole square.
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(quad.uv[static_cast<std::size_t>(k)].x, quad.position[static_cast<std::size_t>(k)].x / 100.0f,
                    1e-5f);
    }
    EXPECT_TRUE(covered);
  }
  std::vector<local_quad> none;
  add_filled(none, rect{0, 0, 100, 100}, rect{0, 0, 1, 1}, fill_method::radial, 0, 0.0f, true);
  EXPECT_TRUE(none.empty());
}

TEST(UiDrawList, quads_are_cut_to_their_clip_and_batched_by_texture) {
  draw_list list;
  list.clips.push_back(rect{0, 0, 100, 100});
  list.begin_canvas(false, 0, "Canvas");
  draw_quad q;
  q.corners = {vec3(50, -50, 0), vec3(150, -50, 0), vec3(150, 50, 0), vec3(50, 50, 0)};
  q.uv = {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
  q.clip = 0;
  list.add(q);
  ASSERT_EQ(list.quads.size(), 1u);
  const draw_quad& cut = list.quads[0];
  EXPECT_EQ(cut.corners[0], vec3(50, 0, 0));
  EXPECT_EQ(cut.corners[2], vec3(100, 50, 0));
  EXPECT_EQ(cut.uv[0], vec2(0, 0.5f));
  EXPECT_EQ(cut.uv[2], vec2(0.5f, 1));
  // Wholly outside: dropped.
  draw_quad away = q;
  away.corners = {vec3(200, 200, 0), vec3(300, 200, 0), vec3(300, 300, 0), vec3(200, 300, 0)};
  list.add(away);
  EXPECT_EQ(list.quads.size(), 1u);
  // Same texture and clip join the batch; another texture starts a new one.
  list.add(q);
  picture other(4, 4);
  draw_quad textured = q;
  textured.texture.image = &other;
  list.add(textured);
  list.end_canvas();
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].quad_count, 2u);
  EXPECT_EQ(list.batches[1].texture.image, &other);
  EXPECT_EQ(list.canvases[0].quad_count, 3u);
}

}  // namespace
}  // namespace km::ui
