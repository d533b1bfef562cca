#include "sniper/audio_pause.h"

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "platform/audio/audio.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

void AudioPause::apply() {
  const std::string_view key = isMusic ? profile_keys::music_value : profile_keys::sound_value;
  // A volume outside 0..1 (a profile edited by hand) plays at the nearest end; the stored value is kept.
  const float v = usable_float(key, km::prefs().get_float(key), 0.0f, 1.0f);
  if (auto* s = owner().get_component<km::audio_source>()) s->volume = v;
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = v;
}

}  // namespace kestrelmoor
