#include "level/continues_zoom_pressed.h"

#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "platform/input/input.h"

namespace Tavix {

void ContinuesZoomPressed::find_controller() {
  gameControllerScript = km::ref<TVXGameController>(kestrelmoor::find_rail_controller());
}

// The level opens unzoomed, with both cues played once.
void ContinuesZoomPressed::on_start() {
  find_controller();
  if (TVXGameController* c = gameControllerScript.get()) {
    c->ZoomPressed();
    c->UnZoomPressed();
  }
}

void ContinuesZoomPressed::on_update() {
  if (auto* in = km::service<km::input::input_system>(); in && in->get_key_down("z")) IsPressed();
}

void ContinuesZoomPressed::IsPressed() {
  zoomIn = !zoomIn;
  TVXGameController* c = gameControllerScript.get();
  if (c == nullptr) {
    find_controller();  // this press only finds it; the next one zooms
    return;
  }
  if (zoomIn)
    c->ZoomPressed();
  else
    c->UnZoomPressed();
}

}  // namespace Tavix
