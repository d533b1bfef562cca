/*
 * Scrolls a content rectangle inside a viewport by dragging, inertia, springs and snapping.
 * Pointer events move the content while a drag lasts, and the late update measures its speed; once
 * released, the late update moves it on with that speed. Both paths ask offset_to_fit how far the
 * content is past its ends and finish in move_content_to, which raises the change event. Limits
 * are measured in the viewport's space, and the result is applied to the content's anchored
 * position.
 */
#include "platform/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

namespace {

// Past an end, a dragged list moves less the further it goes (a rubber band).
float rubber(float overstretch, float view_size) {
  if (view_size <= 0.0f) return 0.0f;
  return (1.0f - 1.0f / (std::abs(overstretch) * 0.55f / view_size + 1.0f)) * view_size *
         (overstretch < 0 ? -1.0f : 1.0f);
}

// Critically damped spring step toward a target (the usual smooth damp).
float smooth_step_to(float current, float target, float& speed, float time, float dt) {
  time = std::max(0.0001f, time);
  const float omega = 2.0f / time;
  const float x = omega * dt;
  // Close approximation of exp(-x): a time of 0.1 and dt of 0.02 give x 0.4 and e about 0.67.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Stops on the target instead of passing it.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    speed = 0.0f;
  }
  return out;
}

}  // namespace

rect_transform* scroll_list::view() const {
  if (rect_transform* v = viewport.get()) return v;
  return attached() ? owner().get_component<rect_transform>() : nullptr;
}

// Gives the upright box around the content, so rotation and scale relative to the viewport are
// included. On false the rectangles must not be used.
bool scroll_list::bounds(rect& content_rect, rect& view_rect) const {
  rect_transform* c = content.get();
  rect_transform* v = view();
  if (!c || !v) return false;
  view_rect = v->local_rect();
  // The content's corners brought into the viewport's space (it may hang deeper than a child).
  const mat4 to_view = inverse(v->tf().local_to_world()) * c->tf().local_to_world();
  const rect r = c->local_rect();
  vec2 lo(infinity), hi(-infinity);
  for (const vec2& p : {r.min(), r.max(), vec2(r.x_min(), r.y_max()), vec2(r.x_max(), r.y_min())}) {
    const vec2 q(transform_point(to_view, vec3(p, 0.0f)));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  content_rect = rect::from_min_max(lo, hi);
  return true;
}

// How far the content must move (units, viewport space) after moving by `delta` to lie
// between its ends: a content shorter than the view keeps its left (or top) edge on the view's.
vec2 scroll_list::offset_to_fit(const vec2& delta) const {
  // In a view from 0 to 100, content from 20 to 320 needs -20, and content from -250 to 50 needs
  // 50.
  rect c, v;
  if (!bounds(c, v) || movement == movement_type::unrestricted) return vec2(0.0f);
  vec2 offset(0.0f);
  const vec2 cmin = c.min() + delta, cmax = c.max() + delta;
  if (horizontal) {
    if (c.width <= v.width)
      offset.x = v.x_min() - cmin.x;
    else if (cmin.x > v.x_min())
      offset.x = v.x_min() - cmin.x;
    else if (cmax.x < v.x_max())
      offset.x = v.x_max() - cmax.x;
  }
  if (vertical) {
    if (c.height <= v.height)
      offset.y = v.y_max() - cmax.y;
    else if (cmax.y < v.y_max())
      offset.y = v.y_max() - cmax.y;
    else if (cmin.y > v.y_min())
      offset.y = v.y_min() - cmin.y;
  }
  return offset;
}

// The opposite sign of the correction: content 20 past the left end gives 20.
vec2 scroll_list::overshoot() const { return -offset_to_fit(vec2(0.0f)); }

vec2 scroll_list::pointer_in_view(const vec2& screen) const {
  rect_transform* v = view();
  if (!v) return screen;
  return vec2(transform_point(inverse(v->tf().local_to_world()), vec3(screen, 0.0f)));
}

// An axis that is switched off keeps its present value, and the event is raised only if the
// position really changes.
void scroll_list::move_content_to(const vec2& anchored) {
  rect_transform* c = content.get();
  if (!c) return;
  vec2 p = c->anchored_position();
  if (horizontal) p.x = anchored.x;
  if (vertical) p.y = anchored.y;
  if (p == c->anchored_position()) return;
  c->set_anchored_position(p);
  on_value_changed.invoke();
}

// 0 is the left or bottom end, 1 the right or top. Content 300 wide in a 100 view, shifted 50 to
// the left, gives 50 / 200, or 0.25. Content that fits reports 0 across and 1 upward, matching the
// edges it rests on.
vec2 scroll_list::normalized_position() const {
  rect c, v;
  if (!bounds(c, v)) return vec2(0.0f);
  vec2 out(0.0f);
  if (c.width > v.width) out.x = std::clamp((v.x_min() - c.x_min()) / (c.width - v.width), 0.0f, 1.0f);
  if (c.height > v.height)
    out.y = std::clamp((v.y_min() - c.y_min()) / (c.height - v.height), 0.0f, 1.0f);
  else
    out.y = 1.0f;
  return out;
}

void scroll_list::set_normalized_position(const vec2& p) {
  rect c, v;
  rect_transform* ct = content.get();
  if (!bounds(c, v) || !ct) return;
  vec2 target = ct->anchored_position();
  // The inverse of normalized_position: finds where the content's left edge should be and adds the
  // difference from where it is.
  if (horizontal && c.width > v.width)
    target.x += (v.x_min() - std::clamp(p.x, 0.0f, 1.0f) * (c.width - v.width)) - c.x_min();
  if (vertical && c.height > v.height)
    target.y += (v.y_min() - std::clamp(p.y, 0.0f, 1.0f) * (c.height - v.height)) - c.y_min();
  // Otherwise leftover inertia would carry the content away from the requested place.
  velocity_ = vec2(0.0f);
  move_content_to(target);
}

bool scroll_list::takes(pointer_event_kind kind) const {
  return kind == pointer_event_kind::initialize_drag || kind == pointer_event_kind::begin_drag ||
         kind == pointer_event_kind::drag || kind == pointer_event_kind::end_drag;
}

void scroll_list::on_pointer_event(const pointer_event& e) {
  rect_transform* c = content.get();
  if (!c) return;
  switch (e.kind) {
    case pointer_event_kind::initialize_drag:
      // Touching a gliding list stops it, even before a drag begins.
      velocity_ = vec2(0.0f);
      break;
    case pointer_event_kind::begin_drag:
      dragging_ = true;
      // From where the finger went down, so the content stays under it once the drag starts.
      drag_start_pointer_ = pointer_in_view(e.press_position);
      drag_start_content_ = c->anchored_position();
      on_begin_drag.invoke();
      break;
    case pointer_event_kind::drag: {
      if (!dragging_) break;
      const vec2 moved = pointer_in_view(e.position) - drag_start_pointer_;
      // Worked out from the start of the drag rather than from the last event, so clamping or
      // stretching does not build up an error.
      vec2 target = drag_start_content_ + moved;
      const vec2 offset = [&] {
        // Where the target lies past the ends, measured from the content as it is now.
        return offset_to_fit(target - c->anchored_position());
      }();
      // Puts the target exactly on the end; the elastic case then lets it back out by the damped
      // amount. An offset of -100 in a 100 view ends about 35.5 past the end.
      target += offset;
      if (movement == movement_type::elastic) {
        rect cr, vr;
        if (bounds(cr, vr)) {
          if (offset.x != 0.0f) target.x -= rubber(offset.x, vr.width);
          if (offset.y != 0.0f) target.y -= rubber(offset.y, vr.height);
        }
      }
      move_content_to(target);
      break;
    }
    case pointer_event_kind::end_drag:
      // The velocity is left alone, so the late update can carry the flick on.
      dragging_ = false;
      on_end_drag.invoke();
      break;
    default:
      break;
  }
}

void scroll_list::on_late_update() {
  rect_transform* c = content.get();
  if (!c) return;
  const float dt = eng().time().unscaled_delta_time;
  // The drag branch divides by dt.
  if (dt <= 0.0f) return;
  const vec2 position = c->anchored_position();
  if (!dragging_) {
    const vec2 offset = offset_to_fit(vec2(0.0f));
    vec2 p = position;
    for (int axis = 0; axis < 2; ++axis) {
      const bool on = axis == 0 ? horizontal : vertical;
      if (!on) {
        velocity_[axis] = 0.0f;
        continue;
      }
      // Springing back comes before snapping and inertia, so content past an end returns first.
      if (movement == movement_type::elastic && offset[axis] != 0.0f) {
        float speed = velocity_[axis];
        p[axis] = smooth_step_to(p[axis], p[axis] + offset[axis], speed, elasticity, dt);
        velocity_[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
        continue;
      }
      const float step = snap_step[axis];
      // With a step of 200, snapping takes over below 800 units a second; faster content keeps
      // gliding.
      if (step > 0.0f && std::abs(velocity_[axis]) < step * 4.0f) {
        // Slow enough: settle on the nearest resting point between the ends.
        const float rest = std::round(p[axis] / step) * step;
        float speed = velocity_[axis];
        p[axis] = smooth_step_to(p[axis], rest, speed, snap_time, dt);
        velocity_[axis] = speed;
        if (std::abs(p[axis] - rest) < 0.01f) {
          p[axis] = rest;
          velocity_[axis] = 0.0f;
        }
        continue;
      }
      if (inertia && velocity_[axis] != 0.0f) {
        // The rate is the share of speed kept after one second, whatever the frame rate: 0.25
        // leaves half after half a second.
        velocity_[axis] *= std::pow(deceleration_rate, dt);
        if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        p[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    if (movement == movement_type::clamped) {
      // The content has not moved yet, so the planned move is passed in. An axis that hits its end
      // also loses its speed.
      const vec2 back = offset_to_fit(p - position);
      p += back;
      for (int axis = 0; axis < 2; ++axis)
        if (back[axis] != 0.0f) velocity_[axis] = 0.0f;
    }
    move_content_to(p);
  } else if (inertia && has_previous_) {
    // While dragged, the flick speed is a running average of the content's motion.
    const vec2 now = (position - previous_position_) / dt;
    // At dt 0.02 the newest motion weighs 0.2; the cap stops a long frame from overshooting it.
    velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  // Read again after the move, so the next difference starts from where the content now is.
  previous_position_ = c->anchored_position();
  has_previous_ = true;
}

}  // namespace km::ui
