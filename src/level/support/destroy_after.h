// Removes its object a set time after its first frame: spent effects, wrecks, shells.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class destroy_after : public km::behaviour {
  KM_COMPONENT(destroy_after, km::behaviour)
 public:
  float destroy_time = 0.0f;  // seconds of game time; a negative time is read as 0

  void on_start() override;
};

}  // namespace kestrelmoor
