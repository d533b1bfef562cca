// The HUD's fire control, held down: an automatic weapon keeps firing for as long as the thumb
// stays on it, its own fire rate spacing the shots. A single-shot weapon fires only on the
// touch itself, through the control's press; holding it does nothing more.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kestrelmoor {

class InGameGUI;

class fire_control : public km::behaviour {
  KM_COMPONENT(fire_control, km::behaviour)
 public:
  void on_update() override;

 private:
  km::ref<InGameGUI> hud_;
};

}  // namespace kestrelmoor
