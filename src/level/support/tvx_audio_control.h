// The sound and music switches of a rail menu: the music on the object tagged "Music" (which
// the sound switch must not silence) and the global listener volume, each 1 or 0, kept in the
// profile. A child "Text" shows "MUSIC:ON"/"MUSIC:OFF" or "SOUND:ON"/"SOUND:OFF".
#pragma once

#include "platform/core/component.h"

namespace km {
class audio_source;
}

namespace Tavix {

class TVXAudioControl : public km::behaviour {
  KM_COMPONENT(TVXAudioControl, km::behaviour)
 public:
  // Class-wide, shared by every switch.
  static float currentSoundVolume;
  static float currentMusicVolume;

  void on_create() override;

  void ToggleMusic();
  void ToggleSound();

  static void register_statics();

 private:
  static km::audio_source* music_source();
  void show(const char* label);
};

}  // namespace Tavix
