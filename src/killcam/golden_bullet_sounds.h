// The golden bullet's fire, flight and impact sounds, on an audio source that leaves the bullet
// at launch so that the impact is still heard after the bullet is gone.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class golden_bullet_sounds : public km::behaviour {
  KM_COMPONENT(golden_bullet_sounds, km::behaviour)
 public:
  // [content]
  km::asset_ref<km::audio_clip> bullet_fire_sound, bullet_moving_sound, bullet_hit_sound;
  km::ref<km::audio_source> audio_player;  // on a child object

  void on_start() override;
  void on_destroy() override;

  void play_fire_sound();
  void play_moving_sound();
  void play_hit_sound();

 private:
  void play(const km::asset_ref<km::audio_clip>& clip);
  bool hit_played_ = false;
};

}  // namespace kestrelmoor
