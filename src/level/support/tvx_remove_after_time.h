// Removes its object a fixed time after it starts: effects whose particles have ended, shots
// that missed.
#pragma once

#include "platform/core/component.h"

namespace Tavix {

class TVXRemoveAfterTime : public km::behaviour {
  KM_COMPONENT(TVXRemoveAfterTime, km::behaviour)
 public:
  float removeAfterTime = 0.1f;  // seconds of game time the object lives

  void on_start() override;
};

}  // namespace Tavix
