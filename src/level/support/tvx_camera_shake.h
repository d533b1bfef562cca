// The rail package's camera-shake settings holder. The shake a hit gives is the engine's
// camera_shake on the main camera (the controller restarts it); this component only keeps the
// turn and its speed that content sets, and its frame step does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace Tavix {

class TVXCameraShake : public km::behaviour {
  KM_COMPONENT(TVXCameraShake, km::behaviour)
 public:
  km::vec3 cameraTurn{0.0f};  // internal
  float turnSpeed = 10.0f;
};

}  // namespace Tavix
