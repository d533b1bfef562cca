/*
 * Computes an element's size and place from its parent's rectangle, and keeps its transform in
 * step. The transform's local position is where the pivot sits; the anchored position is the
 * distance from a reference point between the anchors. The last position written is remembered, so
 * a differing transform reveals that something else moved the element, and its anchored position
 * is then derived from the transform.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace km::ui {

// Looks at the immediate parent only; a plain transform in between counts as having no parent
// rectangle.
rect_transform* rect_transform::parent_rect() const {
  if (!attached()) return nullptr;
  transform* p = tf().parent();
  return p ? p->owner().get_component<rect_transform>() : nullptr;
}

// Recurses up through the parent rectangles. Anchors 0 and 1 across an 800-wide parent with a
// delta of -40 give 760.
vec2 rect_transform::size() const {
  const rect_transform* p = parent_rect();
  const vec2 parent_size = p ? p->size() : vec2(0.0f);
  return (anchor_max_ - anchor_min_) * parent_size + size_delta_;
}

void rect_transform::set_size(const vec2& s) {
  const rect_transform* p = parent_rect();
  const vec2 parent_size = p ? p->size() : vec2(0.0f);
  set_size_delta(s - (anchor_max_ - anchor_min_) * parent_size);
}

// The pivot is the origin: 200 by 100 with pivot (0.5, 0) starts at (-100, 0).
rect rect_transform::local_rect() const {
  const vec2 s = size();
  return rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// In the parent's local space. With a 400-wide, centre-pivoted parent, anchors 0 and 1 and a pivot
// of 0.25, x runs from -200 to 200 and the result is -100.
vec2 rect_transform::anchor_reference() const {
  const rect_transform* p = parent_rect();
  if (!p) return vec2(0.0f);
  const rect pr = p->local_rect();
  const vec2 lo = pr.min() + anchor_min_ * pr.size();
  const vec2 hi = pr.min() + anchor_max_ * pr.size();
  return lo + (hi - lo) * pivot_;
}

bool rect_transform::moved_by_transform() const {
  return has_written_ && attached() && tf().local_position() != written_;
}

vec2 rect_transform::anchored_position() const {
  // Without a parent rectangle (a canvas, a world-space bar under an enemy) the transform's own
  // position is the element's place.
  if (attached() && !parent_rect()) return vec2(tf().local_position());
  if (moved_by_transform()) return vec2(tf().local_position()) - anchor_reference();
  return anchored_position_;
}

// Without a parent rectangle the transform is the source and is copied back; otherwise the
// position is written from the anchors, keeping z.
void rect_transform::apply_to_transform() {
  if (!attached()) return;
  if (!parent_rect()) {
    anchored_position_ = vec2(tf().local_position());
    written_ = tf().local_position();
    has_written_ = true;
    return;
  }
  if (moved_by_transform()) anchored_position_ = vec2(tf().local_position()) - anchor_reference();
  const vec2 xy = anchor_reference() + anchored_position_;
  const vec3 p(xy, tf().local_position().z);
  if (p != tf().local_position()) tf().set_local_position(p);
  written_ = p;
  has_written_ = true;
}

// Every setter writes through at once, so the transform (and the screen point game code reads
// from it) is right before the next layout pass.
void rect_transform::set_anchored_position(const vec2& p) {
  if (attached() && !parent_rect()) {
    tf().set_local_position(vec3(p, tf().local_position().z));
    apply_to_transform();
    return;
  }
  if (moved_by_transform()) anchored_position_ = vec2(tf().local_position()) - anchor_reference();
  anchored_position_ = p;
  apply_to_transform();
}

void rect_transform::set_anchor_min(const vec2& a) { set_anchors(a, anchor_max_); }
void rect_transform::set_anchor_max(const vec2& a) { set_anchors(anchor_min_, a); }

void rect_transform::set_anchors(const vec2& min, const vec2& max) {
  // Read before the anchors change, since an element moved through its transform is measured
  // against the old reference.
  const vec2 keep = anchored_position();
  anchor_min_ = min;
  anchor_max_ = max;
  anchored_position_ = keep;
  // Marks the current transform as known, so apply_to_transform does not take an earlier outside
  // move in place of the kept position.
  written_ = tf().local_position();
  apply_to_transform();
}

void rect_transform::set_pivot(const vec2& p) {
  const vec2 keep = anchored_position();
  pivot_ = p;
  anchored_position_ = keep;
  written_ = tf().local_position();
  apply_to_transform();
}

void rect_transform::set_size_delta(const vec2& d) {
  const vec2 keep = anchored_position();
  size_delta_ = d;
  anchored_position_ = keep;
  written_ = tf().local_position();
  apply_to_transform();
}

// Lower left, lower right, upper right, upper left in local space.
std::array<vec3, 4> rect_transform::world_corners() const {
  const rect r = local_rect();
  const mat4 m = attached() ? tf().local_to_world() : mat4(1.0f);
  return {transform_point(m, vec3(r.x_min(), r.y_min(), 0.0f)), transform_point(m, vec3(r.x_max(), r.y_min(), 0.0f)),
          transform_point(m, vec3(r.x_max(), r.y_max(), 0.0f)), transform_point(m, vec3(r.x_min(), r.y_max(), 0.0f))};
}

// The upright box around the corners, so a rotated element gets a box larger than itself.
rect rect_transform::screen_rect() const {
  const auto c = world_corners();
  vec2 lo(c[0]), hi(c[0]);
  for (const vec3& p : c) {
    lo = glm::min(lo, vec2(p));
    hi = glm::max(hi, vec2(p));
  }
  return rect::from_min_max(lo, hi);
}

vec3 rect_transform::world_center() const {
  const rect r = local_rect();
  const mat4 m = attached() ? tf().local_to_world() : mat4(1.0f);
  return transform_point(m, vec3(r.center(), 0.0f));
}

}  // namespace km::ui
