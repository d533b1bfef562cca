// A scroll list: a content rectangle dragged inside a viewport, horizontally, vertically or
// both, gliding on after a flick, pulled back elastically past its ends (or kept between them)
// and, with a snap step, coming to rest on whole items. Motion runs on real time, so lists in a
// pause menu scroll while the game is stopped.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/math/math.h"
#include "platform/ui/events.h"

namespace km::ui {

class rect_transform;

enum class movement_type : std::uint8_t { unrestricted, elastic, clamped };

class scroll_list : public behaviour, public pointer_handler {
  KM_COMPONENT(scroll_list, behaviour)
 public:
  ref<rect_transform> content;                      // content: "content": the moving rectangle, a child of the viewport
  ref<rect_transform> viewport;                     // content: "viewport"; none: this object's rectangle
  bool horizontal = false;                          // content: "horizontal"
  bool vertical = true;                             // content: "vertical"
  movement_type movement = movement_type::elastic;  // content: "movement_type"
  float elasticity = 0.1f;                          // content: "elasticity", seconds to spring back past an end
  bool inertia = true;                              // content: "inertia"
  float deceleration_rate = 0.135f;                 // content: "deceleration_rate": speed kept after one second
  vec2 snap_step{0.0f};         // content: "snap_step", units between resting points (0: no snapping)
  float snap_time = 0.15f;      // content: "snap_time", seconds to settle on a resting point
  event_list on_value_changed;  // content: "on_value_changed"
  event_list on_begin_drag;     // content: "on_begin_drag"
  event_list on_end_drag;       // content: "on_end_drag"

  // 0..1 along each scrolling axis: x 0 shows the left end, y 1 shows the top end.
  vec2 normalized_position() const;
  void set_normalized_position(const vec2& p);
  vec2 velocity() const { return velocity_; }  // units per second
  bool dragging() const { return dragging_; }
  void stop_movement() { velocity_ = vec2(0.0f); }
  // How far the content lies past its ends (units); zero when it is between them.
  vec2 overshoot() const;

  bool takes(pointer_event_kind kind) const override;
  void on_pointer_event(const pointer_event& e) override;
  void on_late_update() override;

 private:
  rect_transform* view() const;
  // The content's and the viewport's rectangles in the viewport's own units.
  bool bounds(rect& content_rect, rect& view_rect) const;
  vec2 offset_to_fit(const vec2& delta) const;
  vec2 pointer_in_view(const vec2& screen) const;
  void move_content_to(const vec2& anchored);

  bool dragging_ = false;
  vec2 drag_start_pointer_{0.0f};
  vec2 drag_start_content_{0.0f};
  vec2 velocity_{0.0f};
  vec2 previous_position_{0.0f};
  bool has_previous_ = false;
};

}  // namespace km::ui
