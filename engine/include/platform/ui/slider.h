// A slider: a value between two ends set by pressing and dragging along its track. Its fill and
// handle are child rectangles whose anchors it moves (or, for a filled image, whose fill amount
// it sets), so it looks right at any size.
#pragma once

#include <cstdint>

#include "platform/ui/selectable.h"

namespace km::ui {

class rect_transform;

enum class slider_direction : std::uint8_t { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class slider : public selectable {
  KM_COMPONENT(slider, selectable)
 public:
  ref<rect_transform> fill_rect;                                 // content: "fill_rect"
  ref<rect_transform> handle_rect;                               // content: "handle_rect"
  slider_direction direction = slider_direction::left_to_right;  // content: "direction"
  float min_value = 0.0f;                                        // content: "min_value"
  float max_value = 1.0f;                                        // content: "max_value"
  bool whole_numbers = false;                                    // content: "whole_numbers"
  // Calls whose argument is left out receive the new value.
  event_list on_value_changed;  // content: "on_value_changed"

  float value() const { return value_; }
  // Clamped (and rounded with whole_numbers); tells the listeners when it changed.
  void set_value(float v);
  void set_value_without_notify(float v);
  float normalized_value() const;  // 0 at min_value, 1 at max_value
  void set_normalized_value(float n);

  bool takes(pointer_event_kind kind) const override;
  void on_enable() override;

 protected:
  void on_control_event(const pointer_event& e) override;

 private:
  friend void register_types();
  float clamp_value(float v) const;
  void update_visuals();
  void set_from_pointer(const pointer_event& e);
  bool axis_vertical() const;
  bool axis_reversed() const;

  float value_ = 0.0f;      // content: "value"
  vec2 grab_offset_{0.0f};  // pixels from the handle's centre where it was grabbed
};

}  // namespace km::ui
