// Keeps an object's forward axis pointed at the camera (a sign, a marker): every instance faces
// the same class-wide target, the main camera's placement unless something set it before.
#pragma once

#include "platform/core/component.h"

namespace Tavix {

class TVXLookAt : public km::behaviour {
  KM_COMPONENT(TVXLookAt, km::behaviour)
 public:
  static km::ref<km::game_object> targetCamera;  // class-wide, internal

  void on_start() override;
  void on_update() override;

 private:
  void face();
};

}  // namespace Tavix
