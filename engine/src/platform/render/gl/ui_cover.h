// Thinning the UI's large see-through pictures: a full-screen vignette or a scope's mask is
// mostly fully transparent, and blending its clear texels costs a software rasteriser as much as
// blending any others. A picture's cover is a few rectangles of its texture holding every texel
// that can show (bilinear filtering reaches one texel out); a quad is drawn as the parts of
// itself over its picture's cover. Private to the GL passes; pure, so tested without GL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/draw_list.h"

namespace km::render::detail {

// A rectangle of a picture's texture coordinates (0..1, v = 0 at the first row of pixels).
struct uv_box {
  float u0, v0, u1, v1;
};

// The cover of RGBA pixels `width` x `height`, rows in memory order. Empty when nothing shows;
// one box of the whole picture when thinning would not save a tenth of it.
std::vector<uv_box> picture_cover(int width, int height, const std::vector<std::uint8_t>& rgba);

// Appends to `out` the parts of `q` over `cover`, as quads with corners and texture coordinates
// cut from q's own; or q whole when it cannot be cut exactly (not a parallelogram, texture
// coordinates outside 0..1 or not a rectangle matching the corners).
void append_covered(const ui::draw_quad& q, const std::vector<uv_box>& cover, std::vector<ui::draw_quad>& out);

}  // namespace km::render::detail
