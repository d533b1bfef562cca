/*
 * Builds quads with matching texture coordinates for plain, nine-slice and partly filled
 * rectangles, and fits a rectangle to an aspect ratio. The builders append to the caller's vector
 * and never clear it. Sliced and straight fills go through add_simple, whose corners run
 * bottom-left, bottom-right, top-right, top-left; a partial radial fill writes a fan around the
 * centre instead.
 */
#include "platform/ui/geometry.h"

#include <algorithm>
#include <cmath>

namespace km::ui {

namespace {

vec2 uv_at(const rect& r, const rect& uv, const vec2& p) {
  // A rectangle without extent on an axis maps to the start of the texture range instead of
  // dividing by zero.
  const float s = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
  const float t = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
  return vec2(uv.x + s * uv.width, uv.y + t * uv.height);
}

}  // namespace

void add_simple(std::vector<local_quad>& out, const rect& r, const rect& uv) {
  out.push_back(
      {{vec2(r.x_min(), r.y_min()), vec2(r.x_max(), r.y_min()), vec2(r.x_max(), r.y_max()), vec2(r.x_min(), r.y_max())},
       {vec2(uv.x_min(), uv.y_min()), vec2(uv.x_max(), uv.y_min()), vec2(uv.x_max(), uv.y_max()),
        vec2(uv.x_min(), uv.y_max())}});
}

void add_sliced(std::vector<local_quad>& out, const rect& r, const rect& uv, const vec4& border, const vec4& border_uv,
                bool fill_center) {
  vec4 b = glm::max(border, vec4(0.0f));
  const float w = std::abs(r.width);
  const float h = std::abs(r.height);
  // Borders too wide for the rectangle shrink in proportion: 30 and 10 in a width of 20 become 15
  // and 5, leaving no middle column.
  if (b.x + b.z > w && b.x + b.z > 0.0f) {
    const float k = w / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > h && b.y + b.w > 0.0f) {
    const float k = h / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const float xs[4] = {r.x_min(), r.x_min() + b.x, r.x_max() - b.z, r.x_max()};
  const float ys[4] = {r.y_min(), r.y_min() + b.y, r.y_max() - b.w, r.y_max()};
  // Texture borders are not shrunk along, so a squeezed border still shows its whole piece of the
  // image.
  const float us[4] = {uv.x_min(), uv.x_min() + border_uv.x, uv.x_max() - border_uv.z, uv.x_max()};
  const float vs[4] = {uv.y_min(), uv.y_min() + border_uv.y, uv.y_max() - border_uv.w, uv.y_max()};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fill_center) continue;
      // Columns or rows without size are skipped, so fewer than nine quads may come out.
      if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
      add_simple(out, rect::from_min_max(vec2(xs[i], ys[j]), vec2(xs[i + 1], ys[j + 1])),
                 rect::from_min_max(vec2(us[i], vs[j]), vec2(us[i + 1], vs[j + 1])));
    }
  }
}

void add_filled(std::vector<local_quad>& out, const rect& r, const rect& uv, fill_method method, int origin,
                float amount, bool clockwise) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (method == fill_method::horizontal || method == fill_method::vertical) {
    rect part = r;
    rect part_uv = uv;
    if (method == fill_method::horizontal) {
      part.width = r.width * amount;
      part_uv.width = uv.width * amount;
      // Origin 1 fills from the right or top. At x 0, width 100 and amount 0.25 the part starts at
      // 75 and shows the last quarter of the texture.
      if (origin == 1) {
        part.x = r.x_max() - part.width;
        part_uv.x = uv.x_max() - part_uv.width;
      }
    } else {
      part.height = r.height * amount;
      part_uv.height = uv.height * amount;
      if (origin == 1) {
        part.y = r.y_max() - part.height;
        part_uv.y = uv.y_max() - part_uv.height;
      }
    }
    add_simple(out, part, part_uv);
    return;
  }
  if (amount >= 1.0f) {
    add_simple(out, r, uv);
    return;
  }
  // The sweep is traced on the unit square around the centre, so 1/8 always reaches a corner.
  const float start_deg[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float a0 = start_deg[std::clamp(origin, 0, 3)];
  const float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
  const vec2 c = r.center();
  const vec2 half = r.size() * 0.5f;
  auto square_point = [&](float deg) {
    const float rad = deg * deg_to_rad;
    vec2 d(std::cos(rad), std::sin(rad));
    // Dividing by the larger component pushes the point out to the square: 45 degrees gives (1,
    // 1), which half turns into the rectangle's corner.
    d /= std::max(std::abs(d.x), std::abs(d.y));
    return c + d * half;
  };
  std::vector<vec2> rim;
  rim.push_back(square_point(a0));
  // Corners passed on the way, in sweep order.
  const float step = clockwise ? -1.0f : 1.0f;
  // Start at a diagonal at or below a0, then step to the first one strictly past it in sweep
  // direction. From 90 degrees, a clockwise half sweep ends at -90 and passes 45 and -45, so the
  // rim has four points and three triangles.
  float corner = 45.0f + 90.0f * std::floor((a0 - 45.0f) / 90.0f);
  while (clockwise ? corner >= a0 : corner <= a0) corner += 90.0f * step;
  for (; clockwise ? corner > a0 + sweep : corner < a0 + sweep; corner += 90.0f * step)
    rim.push_back(square_point(corner));
  rim.push_back(square_point(a0 + sweep));
  for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
    local_quad q;
    // Repeating the last point makes a triangle out of a quad.
    q.position = {c, rim[i], rim[i + 1], rim[i + 1]};
    // Coordinates follow from the position, so the image stays still while the amount changes.
    for (std::size_t k = 0; k < 4; ++k) q.uv[k] = uv_at(r, uv, q.position[k]);
    out.push_back(q);
  }
}

rect fit_aspect(const rect& r, float aspect, const vec2& pivot) {
  // An unusable aspect or an empty rectangle comes back unchanged, which also avoids dividing by
  // zero.
  if (aspect <= 0.0f || r.width == 0.0f || r.height == 0.0f) return r;
  rect out = r;
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    // The pivot shares out the freed space: 200x100 at aspect 1 and pivot 0.5 becomes 100 wide,
    // moved right by 50.
    out.x = r.x + (r.width - out.width) * pivot.x;
  } else {
    out.height = r.width / aspect;
    // Pivot 0 keeps the bottom edge in place and 1 keeps the top.
    out.y = r.y + (r.height - out.height) * pivot.y;
  }
  return out;
}

}  // namespace km::ui
