// What the UI asks the renderer to draw each frame, independent of any GPU API: every visible
// canvas's quads in drawing order. See docs/ui.md for how a renderer consumes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/picture.h"

namespace km::ui {

// The picture a quad samples. Both null: plain colour (sample white).
struct draw_texture {
  const picture* image = nullptr;  // a sprite picture or a glyph atlas (upload by id and version)
  const void* external = nullptr;  // a texture the renderer itself owns (raw_image::set_external_texture)
  friend bool operator==(const draw_texture&, const draw_texture&) = default;
};

struct draw_quad {
  // Bottom left, bottom right, top right, top left as authored (a mirrored element mirrors them).
  // Screen pixels (z = 0) on screen-space canvases, world units on world-space canvases. Draw as
  // the triangles (0, 1, 2) and (0, 2, 3); a triangle is a quad whose corners 2 and 3 coincide.
  std::array<vec3, 4> corners;
  std::array<vec2, 4> uv;  // 0..1, v = 0 at the picture's bottom row
  color tint{1, 1, 1, 1};  // multiplies the sampled colour; alpha blended, not premultiplied
  draw_texture texture;
  int clip = -1;  // index into draw_list::clips, -1 when unclipped
};

// A run of consecutive quads with one texture and one clip rectangle: one draw call.
struct draw_batch {
  draw_texture texture;
  int clip = -1;
  std::uint32_t first_quad = 0;
  std::uint32_t quad_count = 0;
};

struct draw_canvas {
  bool world_space = false;  // world-space canvases are drawn with the scene's camera
  int sort_order = 0;
  std::string name;  // the canvas object's path, for debugging views
  std::uint32_t first_batch = 0;
  std::uint32_t batch_count = 0;
  std::uint32_t first_quad = 0;
  std::uint32_t quad_count = 0;
};

class draw_list {
 public:
  // World-space canvases first, then screen-space ones, each group by sort order, lowest first.
  std::vector<draw_canvas> canvases;
  std::vector<draw_batch> batches;
  std::vector<draw_quad> quads;
  // Scissor rectangles in screen pixels. Axis-aligned quads arrive already cut to theirs; a
  // rotated quad keeps its index for the renderer to scissor.
  std::vector<rect> clips;
  std::uint64_t frame = 0;  // the engine frame it was built in

  void clear();
  void begin_canvas(bool world_space, int sort_order, std::string name);
  // Appends a quad to the open canvas, cutting an axis-aligned one to its clip rectangle and
  // dropping one that lies wholly outside it.
  void add(const draw_quad& q);
  void end_canvas();
};

}  // namespace km::ui
