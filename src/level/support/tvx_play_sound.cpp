/*
 * Start, click and direct requests all end in PlaySound, which chooses the source, sets its pitch
 * and plays the clip once.
 */
#include "level/support/tvx_play_sound.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/selectable.h"

namespace Tavix {

void TVXPlaySound::on_start() {
  if (playOnStart) PlayCurrentSound();
  // listening_ prevents a second listener, which would play the sound twice per click.
  if (playOnClick && !listening_) {
    if (auto* b = owner().get_component<km::ui::button>()) {
      listening_ = true;
      // The listener holds a ref, so a click after this component is gone does nothing.
      b->on_click.add_listener([self = km::ref<TVXPlaySound>(this)] {
        if (TVXPlaySound* s = self.get()) s->PlayCurrentSound();
      });
    }
  }
}

void TVXPlaySound::PlayCurrentSound() { PlaySound(sound); }

void TVXPlaySound::PlaySound(const km::asset_ref<km::audio_clip>& clip) {
  km::engine& e = km::eng();
  km::audio_source* source = nullptr;
  if (!soundSourceTag.empty() && clip) {
    km::game_object* tagged = e.find_with_tag(soundSourceTag);
    source = tagged != nullptr ? tagged->get_component<km::audio_source>() : nullptr;
    // A tag that leads to no source is an error; the object's own source does not step in.
    if (source == nullptr) {
      km::log::error("TVXPlaySound on \"{}\": no object tagged \"{}\" with an audio_source to play on", owner().path(),
                     soundSourceTag);
      return;
    }
  } else {
    source = owner().get_component<km::audio_source>();
  }
  if (source == nullptr || !clip) return;
  // A draw of 1.1 at time scale 0.5 gives a pitch of 0.55.
  source->pitch = e.random().range(pitchRange.x, pitchRange.y) * e.time().time_scale;
  source->play_one_shot(clip);
}

}  // namespace Tavix
