// Canvases: the roots of UI trees. A screen-space canvas covers the screen and draws over the
// cameras; a world-space canvas is a rectangle placed in the scene (health bars over enemies).
// A canvas scaler sizes a screen-space canvas from a reference resolution. Canvas groups fade
// or lock a subtree; a rect mask clips its subtree to its rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km::ui {

enum class render_mode : std::uint8_t { screen_space_overlay, world_space };

class canvas : public component {
  KM_COMPONENT(canvas, component)
 public:
  render_mode mode = render_mode::screen_space_overlay;  // content: "render_mode"
  int sort_order = 0;                                    // content: "sort_order"; higher draws later, on top

  // Raster pixels per UI unit: the scaler's factor on screen-space canvases, 1 in the world.
  float scale_factor() const { return scale_factor_; }
  bool world_space() const { return mode == render_mode::world_space; }
  // A canvas under another canvas's object draws as part of that canvas.
  bool is_root() const;

  // Places a screen-space canvas over the whole screen (pixels) at its scaler's factor.
  void fit_screen(int screen_width, int screen_height);

  void on_enable() override;
  void on_disable() override;

  // Enabled canvases of active objects, in the order they were enabled.
  static const std::vector<canvas*>& live();

  std::size_t registry_index = static_cast<std::size_t>(-1);  // live-list bookkeeping

 private:
  float scale_factor_ = 1.0f;
};

enum class scale_mode : std::uint8_t { constant_pixel_size, scale_with_screen_size };

class canvas_scaler : public component {
  KM_COMPONENT(canvas_scaler, component)
 public:
  scale_mode mode = scale_mode::scale_with_screen_size;  // content: "scale_mode"
  float scale_factor = 1.0f;                             // content: "scale_factor", constant mode only
  vec2 reference_resolution{1280.0f, 720.0f};            // content: "reference_resolution", pixels
  // 0 follows the width, 1 the height, between blends the two (on a log scale); typically 0.5.
  float match_width_or_height = 0.5f;  // content: "match_width_or_height"

  // Pixels per UI unit on a screen of this size, e.g. 1.5 for 1920x1080 against 1280x720.
  float factor_for(int screen_width, int screen_height) const;
};

// Fades and locks everything under it (pop-ups that fade in, a panel that must not be pressed
// while it slides).
class canvas_group : public component {
  KM_COMPONENT(canvas_group, component)
 public:
  float alpha = 1.0f;           // content: "alpha", 0..1, multiplies every colour below
  bool interactable = true;     // content: "interactable"; false: buttons below do not react
  bool blocks_raycasts = true;  // content: "blocks_raycasts"; false: pointers pass through
};

// Clips what is under it to its rectangle (the viewport of a scroll list).
class rect_mask : public component {
  KM_COMPONENT(rect_mask, component)
 public:
  vec4 padding{0.0f};  // content: "padding", units inside the edges: left, bottom, right, top
};

}  // namespace km::ui
