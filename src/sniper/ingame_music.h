// The level music on the object tagged "ingame_music": three clips on the object's own source,
// switched by the HUD (1 play, 2 pause and menus, 3 the level end).
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class ingame_music : public km::behaviour {
  KM_COMPONENT(ingame_music, km::behaviour)
 public:
  km::asset_ref<km::audio_clip> clip1, clip2, clip3;

  void on_start() override;
  // Puts clip i (1 to 3) on the source and plays it from the start; any other i restarts the
  // clip that is on the source.
  void change_music(int i);

 private:
  km::audio_source* source();
  bool missing_source_reported_ = false;
};

}  // namespace kestrelmoor
