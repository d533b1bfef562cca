// Two small pieces of the rifle HUD's controls.
//
// look_finger_guard, on a control (the zoom slider, the fire, zoom and reload buttons): the
// finger that presses the control is reported to the touch look through do_not_move, and let go
// again through now_move when it lifts, so a thumb on a control never turns the view.
//
// slider_nudge, on a zoom-step button: moves the zoom slider by one step, so that the steps and
// the slider always show the same magnification.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/events.h"

namespace km::ui {
class slider;
}

namespace kestrelmoor {

class MouseLook;

class look_finger_guard : public km::component, public km::ui::pointer_handler {
  KM_COMPONENT(look_finger_guard, km::component)
 public:
  km::ref<MouseLook> look;  // none: the scene's touch look

  bool takes(km::ui::pointer_event_kind kind) const override;
  void on_pointer_event(const km::ui::pointer_event& e) override;

 private:
  MouseLook* find_look();
  int pressed_by_ = -1000;
};

class slider_nudge : public km::component {
  KM_COMPONENT(slider_nudge, km::component)
 public:
  km::ref<km::ui::slider> slider;
  float step = 0.25f;  // slider units per press; negative steps down

  void nudge();
};

}  // namespace kestrelmoor
