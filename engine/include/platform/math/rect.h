// Axis-aligned rectangles. On screen, units are pixels with the origin at the bottom-left corner
// and y growing upward (so y_min is the bottom edge); nothing here flips it. A part of
// "platform/math/math.h", which includes them all.
#pragma once

#include "platform/math/scalar.h"
#include "platform/math/types.h"

namespace km {

struct rect {
  float x = 0.0f;  // left edge (x_min)
  float y = 0.0f;  // bottom edge on screen (y_min)
  float width = 0.0f;
  float height = 0.0f;

  friend constexpr bool operator==(const rect&, const rect&) = default;

  static constexpr rect from_min_max(const vec2& min_corner, const vec2& max_corner) {
    return {min_corner.x, min_corner.y, max_corner.x - min_corner.x, max_corner.y - min_corner.y};
  }

  constexpr float x_min() const { return x; }
  constexpr float x_max() const { return x + width; }
  constexpr float y_min() const { return y; }
  constexpr float y_max() const { return y + height; }
  constexpr vec2 min() const { return {x, y}; }
  constexpr vec2 max() const { return {x + width, y + height}; }
  constexpr vec2 position() const { return {x, y}; }
  constexpr vec2 size() const { return {width, height}; }
  constexpr vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Half-open: the left and bottom edges are inside, the right and top edges are not, so
  // rectangles that tile a screen never both contain a point. A negative width or height counts
  // as the same rectangle drawn from the other corner.
  constexpr bool contains(const vec2& p) const {
    const float x0 = width < 0.0f ? x + width : x;
    const float x1 = width < 0.0f ? x : x + width;
    const float y0 = height < 0.0f ? y + height : y;
    const float y1 = height < 0.0f ? y : y + height;
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }

  // True when the two share some area; rectangles that only touch along an edge do not overlap.
  constexpr bool overlaps(const rect& o) const {
    const rect a = normalized();
    const rect b = o.normalized();
    return b.x_max() > a.x_min() && b.x_min() < a.x_max() && b.y_max() > a.y_min() && b.y_min() < a.y_max();
  }

  // The same area with a non-negative width and height.
  constexpr rect normalized() const {
    rect r = *this;
    if (r.width < 0.0f) {
      r.x += r.width;
      r.width = -r.width;
    }
    if (r.height < 0.0f) {
      r.y += r.height;
      r.height = -r.height;
    }
    return r;
  }
};

}  // namespace km
