/*
 * Reads both volumes from the preferences at creation, applies them, and flips them between 1 and
 * 0 on request. The volumes are static, so switches share one state; a toggle updates that state,
 * then its label, the audio and the stored preference. The same class serves both kinds of switch:
 * on_create tells them apart by the word already in the label.
 */
#include "level/support/tvx_audio_control.h"

#include <string>

#include "frontend/profile_keys.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/current_prefs.h"
#include "platform/ui/text_label.h"

namespace Tavix {

float TVXAudioControl::currentSoundVolume = 1.0f;
float TVXAudioControl::currentMusicVolume = 1.0f;

namespace {

km::ui::text_label* label_of(const km::game_object& o) {
  km::transform* t = o.tf().find("Text");
  return t != nullptr ? t->owner().get_component<km::ui::text_label>() : nullptr;
}

}  // namespace

void TVXAudioControl::register_statics() {
  km::static_fields::instance().add("TVXAudioControl.currentSoundVolume", &currentSoundVolume);
  km::static_fields::instance().add("TVXAudioControl.currentMusicVolume", &currentMusicVolume);
}

km::audio_source* TVXAudioControl::music_source() {
  km::game_object* music = km::eng().find_with_tag("Music");
  return music != nullptr ? music->get_component<km::audio_source>() : nullptr;
}

void TVXAudioControl::show(const char* label) {
  if (km::ui::text_label* t = label_of(owner())) t->text = label;
}

void TVXAudioControl::on_create() {
  using namespace kestrelmoor;
  km::audio_source* music = music_source();
  // The sound switch works through the listener volume, so the music source is detached from it
  // and follows only its own volume.
  if (music != nullptr) music->ignore_listener_volume = true;
  // The current value is the fallback, so with nothing stored the volume stays as it is, 1 at
  // first.
  currentMusicVolume = km::prefs().get_float(profile_keys::music_volume, currentMusicVolume);
  if (music != nullptr) music->volume = currentMusicVolume;
  currentSoundVolume = km::prefs().get_float(profile_keys::sound_volume, currentSoundVolume);
  km::audio::set_listener_volume(currentSoundVolume);
  if (km::ui::text_label* t = label_of(owner())) {
    // A label holding neither word is left alone. Anything above 0 counts as on, so a stored 0.5
    // reads ON.
    if (t->text.find("MUSIC") != std::string::npos)
      t->text = currentMusicVolume > 0.0f ? "MUSIC:ON" : "MUSIC:OFF";
    else if (t->text.find("SOUND") != std::string::npos)
      t->text = currentSoundVolume > 0.0f ? "SOUND:ON" : "SOUND:OFF";
  }
}

void TVXAudioControl::ToggleMusic() {
  // Anything but full volume (a stored 0.5, say) switches it fully on.
  const bool on = currentMusicVolume != 1.0f;
  currentMusicVolume = on ? 1.0f : 0.0f;
  show(on ? "MUSIC:ON" : "MUSIC:OFF");
  // Looked up afresh at each toggle; without a music object the choice is still stored, and the
  // next on_create applies it.
  if (km::audio_source* music = music_source()) music->volume = currentMusicVolume;
  km::prefs().set_float(kestrelmoor::profile_keys::music_volume, currentMusicVolume);
}

void TVXAudioControl::ToggleSound() {
  // Same rule as for the music: 1 becomes 0, while 0 or 0.5 becomes 1.
  const bool on = currentSoundVolume != 1.0f;
  currentSoundVolume = on ? 1.0f : 0.0f;
  show(on ? "SOUND:ON" : "SOUND:OFF");
  km::audio::set_listener_volume(currentSoundVolume);
  km::prefs().set_float(kestrelmoor::profile_keys::sound_volume, currentSoundVolume);
}

}  // namespace Tavix
