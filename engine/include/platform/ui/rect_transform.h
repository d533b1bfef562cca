// The rectangle of a UI element, kept next to its object's transform. The parent's rectangle,
// the anchors and the anchored position decide the transform's local position; rotation and
// scale stay the transform's own. On a screen-space canvas an element's world position is its
// pivot's screen point in pixels (bottom-left origin), so moving the transform to a screen
// point moves the element there, and its anchored position follows.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km::ui {

class canvas;

// What the last layout pass worked out for an element; read by drawing and hit-testing.
struct element_state {
  mat4 world{1.0f};              // local units to world (screen pixels on screen-space canvases)
  const canvas* root = nullptr;  // the canvas drawing it; null when no active canvas holds it
  std::uint64_t pass = 0;        // the layout pass that filled this in
  float alpha = 1.0f;            // canvas groups' alpha multiplied down the tree
  bool interactable = true;      // every canvas group above allows interaction
  bool blocks_raycasts = true;   // every canvas group above lets pointers hit it
  int clip = -1;                 // index of the clip rectangle in the pass (-1: not clipped)
};

class rect_transform : public component {
  KM_COMPONENT(rect_transform, component)
 public:
  // Anchors: fractions of the parent's rectangle, (0, 0) its bottom left and (1, 1) its top right.
  vec2 anchor_min() const { return anchor_min_; }
  vec2 anchor_max() const { return anchor_max_; }
  void set_anchor_min(const vec2& a);
  void set_anchor_max(const vec2& a);
  void set_anchors(const vec2& min, const vec2& max);
  // The point the element turns and scales about, as a fraction of its own rectangle.
  vec2 pivot() const { return pivot_; }
  void set_pivot(const vec2& p);
  // Units from the anchors' reference point to the pivot; follows moves made on the transform.
  // An element without a parent rectangle (a canvas) is placed by its transform alone.
  vec2 anchored_position() const;
  void set_anchored_position(const vec2& p);
  // Units the rectangle is larger than the space between its anchors.
  vec2 size_delta() const { return size_delta_; }
  void set_size_delta(const vec2& d);
  // Width and height in units.
  vec2 size() const;
  void set_size(const vec2& s);  // changes size_delta to reach this size

  // The rectangle in the element's own space (the pivot at the origin), in units.
  rect local_rect() const;
  // Corners in the world (screen pixels on screen-space canvases): bottom left, bottom right,
  // top right, top left.
  std::array<vec3, 4> world_corners() const;
  // The screen rectangle around the corners (pixels); meaningful on screen-space canvases.
  rect screen_rect() const;
  // The rectangle's centre in the world.
  vec3 world_center() const;

  rect_transform* parent_rect() const;
  // Writes the local position that the anchors and anchored position give, adopting a move
  // made on the transform since the last write first.
  void apply_to_transform();

  element_state& state() { return state_; }
  const element_state& state() const { return state_; }

 private:
  friend void register_types();
  vec2 anchor_reference() const;
  bool moved_by_transform() const;

  vec2 anchor_min_{0.5f, 0.5f};
  vec2 anchor_max_{0.5f, 0.5f};
  vec2 pivot_{0.5f, 0.5f};
  vec2 anchored_position_{0.0f, 0.0f};
  vec2 size_delta_{100.0f, 100.0f};

  vec3 written_{0.0f};  // the local position this component last gave the transform
  bool has_written_ = false;
  element_state state_;
};

}  // namespace km::ui
