/*
 * Maps a value between two limits to a position along a track, and back again from the pointer.
 * Pointer input becomes a fraction of the track, then a clamped value, and the visuals are redrawn
 * from the stored value, so the handle shows what was accepted rather than where the pointer is.
 * Direction is handled by an axis index and a flip of the fraction, which both conversions share.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

bool slider::axis_vertical() const {
  return direction == slider_direction::bottom_to_top || direction == slider_direction::top_to_bottom;
}
bool slider::axis_reversed() const {
  return direction == slider_direction::right_to_left || direction == slider_direction::top_to_bottom;
}

// The limits may be given in either order, but std::clamp needs the lower one first. NaN and
// infinities become the lower limit.
float slider::clamp_value(float v) const {
  const float lo = std::min(min_value, max_value);
  const float hi = std::max(min_value, max_value);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  return v;
}

// Equal limits would divide by zero, so they read as 0. Swapped limits still work: from 10 to 0, a
// value of 2.5 gives -7.5 / -10 = 0.75.
float slider::normalized_value() const {
  if (max_value == min_value) return 0.0f;
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void slider::set_value_without_notify(float v) {
  value_ = clamp_value(v);
  update_visuals();
}

// The comparison uses the clamped result: with whole_numbers on, moving from 2 to 2.4 rounds back
// to 2 and notifies nobody.
void slider::set_value(float v) {
  const float before = value_;
  set_value_without_notify(v);
  if (value_ != before) invoke_with_value(on_value_changed, message_arg(value_));
}

void slider::set_normalized_value(float n) {
  set_value(min_value + (max_value - min_value) * std::clamp(n, 0.0f, 1.0f));
}

void slider::on_enable() {
  value_ = clamp_value(value_);
  update_visuals();
}

// A filled image shows the fraction through its fill amount and keeps its anchors; other fills are
// stretched by anchors. Reversed at 0.25, the fill spans 0.75 to 1 and the handle's two anchors
// meet at 0.75.
void slider::update_visuals() {
  const float n = normalized_value();
  const int axis = axis_vertical() ? 1 : 0;
  if (rect_transform* fill = fill_rect.get()) {
    image* filled = fill->owner().get_component<image>();
    if (filled && filled->type == image_type::filled) {
      filled->set_fill_amount(n);
    } else {
      vec2 lo(0.0f), hi(1.0f);
      if (axis_reversed())
        lo[axis] = 1.0f - n;
      else
        hi[axis] = n;
      fill->set_anchors(lo, hi);
    }
  }
  if (rect_transform* handle = handle_rect.get()) {
    vec2 lo(0.0f), hi(1.0f);
    const float at = axis_reversed() ? 1.0f - n : n;
    lo[axis] = hi[axis] = at;
    handle->set_anchors(lo, hi);
  }
}

bool slider::takes(pointer_event_kind kind) const {
  return kind == pointer_event_kind::initialize_drag || kind == pointer_event_kind::drag ||
         kind == pointer_event_kind::begin_drag || kind == pointer_event_kind::end_drag || selectable::takes(kind);
}

void slider::set_from_pointer(const pointer_event& e) {
  // The track is the rectangle the handle (or fill) slides in: its parent.
  rect_transform* moving = handle_rect ? handle_rect.get() : fill_rect.get();
  rect_transform* track = moving ? moving->parent_rect() : owner().get_component<rect_transform>();
  if (!track) return;
  const mat4 to_local = inverse(track->tf().local_to_world());
  const vec3 p = transform_point(to_local, vec3(e.position - grab_offset_, 0.0f));
  const rect r = track->local_rect();
  const int axis = axis_vertical() ? 1 : 0;
  const float size = r.size()[axis];
  if (size == 0.0f) return;
  // On a track starting at -50 and 200 long, a local position of 0 gives 0.25, or 0.75 when
  // reversed. Positions past the ends are clamped by set_normalized_value.
  float n = (p[axis] - r.min()[axis]) / size;
  if (axis_reversed()) n = 1.0f - n;
  set_normalized_value(n);
}

void slider::on_control_event(const pointer_event& e) {
  if (!is_interactable() || !is_active_and_enabled()) return;
  if (e.kind == pointer_event_kind::down) {
    // The offset is cleared on every press so that one from an earlier grab cannot leak in. A
    // handle centred at 100 and taken at 104 stores 4, so the press itself moves nothing and a
    // drag to 154 puts the centre at 150.
    grab_offset_ = vec2(0.0f);
    // Grabbing the handle keeps it under the finger where it was taken; pressing the track
    // jumps there.
    if (rect_transform* h = handle_rect.get()) {
      const mat4 to_local = inverse(h->tf().local_to_world());
      const vec2 local(transform_point(to_local, vec3(e.position, 0.0f)));
      if (h->local_rect().contains(local)) grab_offset_ = e.position - vec2(h->world_center());
    }
    set_from_pointer(e);
  } else if (e.kind == pointer_event_kind::drag) {
    set_from_pointer(e);
  }
}

}  // namespace km::ui
