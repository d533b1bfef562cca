// Pieces of a rig's own canvas that belong to the level HUD's play panel (the rail player's row
// of hearts under the HUD's health bar): shown while that panel shows and hidden with it, so
// they never stand alone on the start screen, the pause panel or the end panels. It acts after
// each frame, so the pieces are there for whoever looks them up as the level starts.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class follow_play_panel : public km::behaviour {
  KM_COMPONENT(follow_play_panel, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> objects;

  void on_late_update() override { follow(); }

 private:
  void follow();
};

}  // namespace kestrelmoor
