// The shapes images are drawn with, in an element's own units: plain, nine-sliced and filled
// rectangles. Pure functions, so drawing is tested without a scene.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace km::ui {

struct local_quad {
  std::array<vec2, 4> position;  // bottom left, bottom right, top right, top left (units)
  std::array<vec2, 4> uv;
};

enum class fill_method : std::uint8_t { horizontal, vertical, radial };

// One quad covering `r` with the texture rectangle `uv`.
void add_simple(std::vector<local_quad>& out, const rect& r, const rect& uv);

// Nine quads: corners keep their size (`border` in units: left, bottom, right, top), edges
// stretch one way, the centre both (left out unless `fill_center`). Borders wider than the
// rectangle shrink in proportion. `border_uv` is the border as fractions of the picture.
void add_sliced(std::vector<local_quad>& out, const rect& r, const rect& uv, const vec4& border, const vec4& border_uv,
                bool fill_center);

// The part `amount` (0..1) of `r`. horizontal: origin 0 left, 1 right; vertical: 0 bottom,
// 1 top; radial: a sweep about the centre starting at 0 bottom, 1 right, 2 top, 3 left, made of
// triangles (quads whose last two corners coincide).
void add_filled(std::vector<local_quad>& out, const rect& r, const rect& uv, fill_method method, int origin,
                float amount, bool clockwise);

// The largest rectangle of this aspect (width / height) inside `r`, placed by `pivot`.
rect fit_aspect(const rect& r, float aspect, const vec2& pivot);

}  // namespace km::ui
