// Pushes the pieces of a freshly made wreck apart: each piece gets one push along its position
// as seen from the world origin, stretched by a random factor on the chosen axes.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class ScatterParts : public km::behaviour {
  KM_COMPONENT(ScatterParts, km::behaviour)
 public:
  bool x = false;
  bool y = false;
  bool z = false;
  float minimumForce = 0.0f;
  float maximumForce = 10.0f;
  std::vector<km::ref<km::game_object>> partsToScatter;  // each with a rigid body

  void on_start() override;

  static float GetForceToApply(float minimum, float maximum);
};

}  // namespace kestrelmoor
