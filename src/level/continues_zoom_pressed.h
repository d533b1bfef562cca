// The zoom toggle: the HUD's zoom button and the Z key switch the scope between zoomed and
// unzoomed through the level controller.
#pragma once

#include "platform/core/component.h"

namespace Tavix {

class TVXGameController;

class ContinuesZoomPressed : public km::behaviour {
  KM_COMPONENT(ContinuesZoomPressed, km::behaviour)
 public:
  // Run time.
  km::ref<TVXGameController> gameControllerScript;  // the controller on the object tagged "env"
  bool zoomIn = false;

  void on_start() override;
  void on_update() override;
  // The zoom button: flips the zoom.
  void IsPressed();

 private:
  void find_controller();
};

}  // namespace Tavix
