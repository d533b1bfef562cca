/*
 * Plays the level music through the audio source on its own object, which is looked up at each
 * call; without one the level stays silent.
 */
#include "sniper/ingame_music.h"

#include "platform/core/log.h"

namespace kestrelmoor {

km::audio_source* ingame_music::source() {
  auto* s = owner().get_component<km::audio_source>();
  // The flag limits the error to one report per component; later calls just return null.
  if (!s && !missing_source_reported_) {
    missing_source_reported_ = true;
    km::log::error("ingame_music on \"{}\" has no audio_source to play on; add one to the object", owner().path());
  }
  return s;
}

void ingame_music::on_start() {
  if (km::audio_source* s = source()) s->play();
}

void ingame_music::change_music(int i) {
  km::audio_source* s = source();
  if (!s) return;
  s->stop();
  if (i == 1)
    s->clip = clip1;
  else if (i == 2)
    s->clip = clip2;
  else if (i == 3)
    s->clip = clip3;
  s->play();
}

}  // namespace kestrelmoor
