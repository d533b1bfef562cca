// Keeps its object's audio source at the stored effects or music volume, and publishes that
// volume to GameManager1 for the cues that switch on it. It applies the setting when created,
// before the first frame and every frame, so a change in the settings panel is heard at once.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class AudioPause : public km::behaviour {
  KM_COMPONENT(AudioPause, km::behaviour)
 public:
  bool isMusic = false;  // follow "music_value" instead of "sound_value"

  void on_create() override { apply(); }
  void on_start() override { apply(); }
  void on_update() override { apply(); }

  void apply();
};

}  // namespace kestrelmoor
