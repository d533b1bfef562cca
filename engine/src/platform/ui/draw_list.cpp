/*
 * Collects quads into one flat array and describes them by index ranges: a canvas covers a run of
 * batches, and a batch covers consecutive quads that share texture and clip. Calls run
 * begin_canvas, add, end_canvas, and the canvas's counts are filled in only by the last. Clipping
 * happens in add, where quads outside their clip rectangle are dropped, axis-aligned ones are cut
 * to it, and others that overlap it stay whole and keep their clip index.
 */
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <cmath>

namespace km::ui {

namespace {

bool axis_aligned(const draw_quad& q) {
  // Corners run around the quad from 0, with 1 along the horizontal edge and 3 along the vertical
  // one; the comparison is exact, so the slightest rotation counts as not aligned.
  const auto& c = q.corners;
  return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
}

vec2 bilinear(const std::array<vec2, 4>& uv, float s, float t) {
  const vec2 bottom = uv[0] + (uv[1] - uv[0]) * s;
  const vec2 top = uv[3] + (uv[2] - uv[3]) * s;
  return bottom + (top - bottom) * t;
}

// The parameter range [lo, hi] of the edge a..b that lies inside [min, max]; false when none.
bool cut(float a, float b, float min, float max, float& lo, float& hi) {
  // An edge without length would divide by zero below; it is wholly in or wholly out.
  if (a == b) {
    lo = 0.0f;
    hi = 1.0f;
    return a >= min && a <= max;
  }
  const float s0 = (min - a) / (b - a);
  const float s1 = (max - a) / (b - a);
  // Sorting the two handles mirrored edges: 0..10 cut to 2..6 gives 0.2..0.6, and 10..0 gives
  // 0.4..0.8.
  lo = std::max(0.0f, std::min(s0, s1));
  hi = std::min(1.0f, std::max(s0, s1));
  return lo < hi;
}

}  // namespace

void draw_list::clear() {
  canvases.clear();
  batches.clear();
  quads.clear();
  clips.clear();
}

void draw_list::begin_canvas(bool world_space, int sort_order, std::string name) {
  draw_canvas c;
  c.world_space = world_space;
  c.sort_order = sort_order;
  c.name = std::move(name);
  c.first_batch = static_cast<std::uint32_t>(batches.size());
  c.first_quad = static_cast<std::uint32_t>(quads.size());
  canvases.push_back(std::move(c));
}

void draw_list::end_canvas() {
  if (canvases.empty()) return;
  draw_canvas& c = canvases.back();
  c.batch_count = static_cast<std::uint32_t>(batches.size()) - c.first_batch;
  c.quad_count = static_cast<std::uint32_t>(quads.size()) - c.first_quad;
}

void draw_list::add(const draw_quad& q) {
  if (canvases.empty()) begin_canvas(false, 0, "");
  draw_quad out = q;
  // A negative or unknown clip index leaves the quad uncut.
  if (q.clip >= 0 && static_cast<std::size_t>(q.clip) < clips.size()) {
    const rect& r = clips[static_cast<std::size_t>(q.clip)];
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const vec3& p : q.corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    // Merely touching the clip edge counts as outside.
    if (x1 <= r.x_min() || x0 >= r.x_max() || y1 <= r.y_min() || y0 >= r.y_max()) return;
    if (axis_aligned(q)) {
      float s_lo, s_hi, t_lo, t_hi;
      if (!cut(q.corners[0].x, q.corners[1].x, r.x_min(), r.x_max(), s_lo, s_hi)) return;
      if (!cut(q.corners[0].y, q.corners[3].y, r.y_min(), r.y_max(), t_lo, t_hi)) return;
      const vec3 c0 = q.corners[0];
      const vec3 ds = q.corners[1] - q.corners[0];
      const vec3 dt = q.corners[3] - q.corners[0];
      // Parameters in corner order. Positions and texture coordinates use the same pairs, so the
      // image is cropped rather than squeezed.
      const float s[4] = {s_lo, s_hi, s_hi, s_lo};
      const float t[4] = {t_lo, t_lo, t_hi, t_hi};
      for (int i = 0; i < 4; ++i) {
        out.corners[static_cast<std::size_t>(i)] = c0 + ds * s[i] + dt * t[i];
        out.uv[static_cast<std::size_t>(i)] = bilinear(q.uv, s[i], t[i]);
      }
    }
  }
  const std::uint32_t index = static_cast<std::uint32_t>(quads.size());
  quads.push_back(out);
  const draw_canvas& c = canvases.back();
  // Only the last batch is tried, which preserves draw order: textures A, B, A make three batches.
  // The first_batch test stops a quad from joining a batch of the previous canvas.
  if (batches.size() > c.first_batch && batches.back().texture == out.texture && batches.back().clip == out.clip &&
      batches.back().first_quad + batches.back().quad_count == index) {
    ++batches.back().quad_count;
  } else {
    batches.push_back({out.texture, out.clip, index, 1});
  }
}

}  // namespace km::ui
