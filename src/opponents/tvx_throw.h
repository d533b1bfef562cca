// One push for the object's rigid body, at start or when asked.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace Tavix {

class TVXThrow : public km::behaviour {
  KM_COMPONENT(TVXThrow, km::behaviour)
 public:
  km::vec3 throwPower{0.0f, 10.0f, 0.0f};  // newtons for one physics step
  bool throwAtStart = true;

  void on_start() override;
  void Throw();
};

}  // namespace Tavix
