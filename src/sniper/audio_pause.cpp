/*
 * Reads one stored volume, chosen by isMusic, and writes it both to the object's audio source and
 * to the matching GameManager1 static.
 */
#include "sniper/audio_pause.h"

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "platform/audio/audio.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

void AudioPause::apply() {
  const float v = km::prefs().get_float(isMusic ? profile_keys::music_value : profile_keys::sound_value);
  // An object without a source still publishes the volume to the static below.
  if (auto* s = owner().get_component<km::audio_source>()) s->volume = v;
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = v;
}

}  // namespace kestrelmoor
