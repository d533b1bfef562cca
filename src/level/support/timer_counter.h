// A countdown bar: when shown it counts `total_time` seconds of real time down, emptying its
// picture and showing the whole seconds left on its label, then switches itself off, ready to
// count again when shown next. Real time: pause and slow motion do not hold it.
#pragma once

#include "platform/core/component.h"

namespace km::ui {
class image;
class text_label;
}  // namespace km::ui

namespace kestrelmoor {

class timer_counter : public km::behaviour {
  KM_COMPONENT(timer_counter, km::behaviour)
 public:
  float total_time = 5.0f;               // seconds to count; while counting, the seconds left
  double end_time = 0.0;                 // real time since start-up at which the count ends
  float max_time = 0.0f;                 // the length of the count that runs
  km::ref<km::ui::image> filling_image;  // the picture on the same object
  km::ref<km::ui::text_label> counter_text;

  void on_enable() override;
  void on_update() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace kestrelmoor
