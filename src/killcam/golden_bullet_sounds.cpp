#include "killcam/golden_bullet_sounds.h"

#include "platform/core/engine.h"
#include "sniper/bullet_manager.h"

namespace kestrelmoor {

namespace {

bool golden_sound_on() {
  const bullet_manager* m = bullet_manager::instance();
  return m == nullptr || m->is_sound_on;
}

}  // namespace

void golden_bullet_sounds::on_start() {
  if (km::audio_source* a = audio_player.get()) a->tf().set_parent(nullptr, true);
}

// The shot and the impact play over the flight's sound; the flight is the source's own clip,
// which the content may loop.
void golden_bullet_sounds::play(const km::asset_ref<km::audio_clip>& clip) {
  km::audio_source* a = audio_player.get();
  if (a == nullptr || !clip || !golden_sound_on()) return;
  a->volume = 1.0f;
  a->play_one_shot(clip, 1.0f);
}

void golden_bullet_sounds::play_fire_sound() { play(bullet_fire_sound); }

void golden_bullet_sounds::play_moving_sound() {
  km::audio_source* a = audio_player.get();
  if (a == nullptr || !bullet_moving_sound || !golden_sound_on()) return;
  a->clip = bullet_moving_sound;
  a->volume = 1.0f;
  a->play();
}

void golden_bullet_sounds::play_hit_sound() {
  km::audio_source* a = audio_player.get();
  if (a == nullptr) return;
  a->loop = false;
  a->clip = {};
  if (a->is_playing()) a->stop();
  play(bullet_hit_sound);
  hit_played_ = true;
  km::eng().destroy(a->owner(), 0.5f);
}

void golden_bullet_sounds::on_destroy() {
  // The source left the bullet at launch; a flight that never hit would leave its looping
  // flight sound behind for good.
  if (hit_played_) return;
  if (km::audio_source* a = audio_player.get()) {
    if (!a->tf().is_child_of(tf())) km::eng().destroy(a->owner());
  }
}

}  // namespace kestrelmoor
