/*
 * Turns named cues into one-shot sounds on the object's own audio source. Plain cues check the
 * sound switch and go straight to play() or play_random(), so they may overlap. Remarks go through
 * queue_remark(), which holds back at most one at a time and shares current_clip, queued_clip and
 * is_queued with the routine that plays it later. A separate loop, started with the component,
 * drops random battle chatter until GameManager::game_over is set.
 */
#include "sniper/interactive_sound.h"

#include "frontend/game_manager1.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
// Read at each cue, so a changed setting counts from the next one; the volume acts only as a
// switch here and does not scale the clips.
bool sound_on() { return GameManager1::sound_volume > 0.0f; }
km::random_source& dice() { return km::eng().random(); }
}  // namespace

// Tagged at creation rather than at start, so that find_voice() can already reach the player when
// early cues arrive.
void interactive_sound_player::on_create() { owner().set_tag(tags::interactive_sound); }

void interactive_sound_player::on_start() {
  audio_player = km::ref<km::audio_source>(owner().get_component<km::audio_source>());
  start_routine("random_remarks", random_remarks());
}

km::audio_source* interactive_sound_player::source() {
  // Cues may arrive before the first frame (a soldier dying in the frame the level starts).
  if (!audio_player) audio_player = km::ref<km::audio_source>(owner().get_component<km::audio_source>());
  return audio_player.get();
}

void interactive_sound_player::play(const clip& c, float volume_scale) {
  if (!c) return;  // an empty slot of the content plays nothing
  // Without a source the cue is dropped silently.
  if (km::audio_source* s = source()) s->play_one_shot(c, volume_scale);
}

void interactive_sound_player::play_random(const clip_list& list, float volume_scale) {
  if (list.empty()) return;
  // The upper bound is exclusive: a list of 3 clips draws index 0, 1 or 2. An empty list has no
  // valid index, hence the return above.
  play(list[static_cast<std::size_t>(dice().range(0, static_cast<int>(list.size())))], volume_scale);
}

// [cues]

void interactive_sound_player::play_zoom_in() {
  if (sound_on()) play(zoom_in, 2.0f);
}
void interactive_sound_player::play_zoom_out() {
  if (sound_on()) play(zoom_out, 2.0f);
}
void interactive_sound_player::play_pointer() {
  if (sound_on()) play(pointer, 2.0f);
}
void interactive_sound_player::play_enemy_die_sound() {
  if (sound_on()) play_random(enemy_die_sound, 2.0f);
}

void interactive_sound_player::play_mans_left(int no) {
  if (!sound_on()) return;
  // The number is used directly as the index, so with 4 clips 0 to 3 can play; a negative number,
  // 4 or more, or an empty slot is logged instead.
  if (no < 0 || no >= static_cast<int>(mans_left.size()) || !mans_left[static_cast<std::size_t>(no)]) {
    km::log::info("check mans left array! there is a problem");
    return;
  }
  play(mans_left[static_cast<std::size_t>(no)], 2.0f);
}

void interactive_sound_player::play_fail() {
  if (sound_on()) play(fail_music, 1.0f);
}
void interactive_sound_player::play_success() {
  if (sound_on()) play(success_music, 1.0f);
}
void interactive_sound_player::play_looser() {
  if (sound_on()) play(looser, 1.0f);
}
void interactive_sound_player::play_mission_accomplished() {
  if (sound_on() && !mission_accom.empty()) play_random(mission_accom, 2.0f);
}
// Needs no switch check of its own, because queue_remark() makes it.
void interactive_sound_player::play_open_fire() { queue_remark(open_fire); }
void interactive_sound_player::play_random_military_sound() {
  if (sound_on()) play(random_military_sound, 1.0f);
}
void interactive_sound_player::play_request_air_support() {
  if (sound_on()) play(request_air_support, 1.0f);
}

void interactive_sound_player::play_under_heavyfire() {
  if (!sound_on()) return;
  queue_remark(you_not_forjob);
  play(under_heavy_fire, 1.0f);
}

void interactive_sound_player::play_spotted_sound() {
  if (!sound_on()) return;
  queue_remark(spotted_sound);
  play(spotted_sound, 1.0f);
}

void interactive_sound_player::play_generic_mission_fail() {
  if (sound_on()) play_random(generic_mission_fail, 2.0f);
}

// The first wave comes right after the start tap, which is warning enough; later waves are announced.
void interactive_sound_player::play_wave_sound() {
  // The flag is cleared before the sound switch is looked at, so the first wave uses up the skip
  // even while sound is off.
  if (first_not_play) {
    first_not_play = false;
    return;
  }
  if (sound_on()) play_random(wave_sounds, 2.0f);
}

void interactive_sound_player::play_youare_notforjob() { queue_remark(you_not_forjob); }
void interactive_sound_player::play_youare_notgood() { queue_remark(you_are_notgood); }
void interactive_sound_player::play_dont_waste_bulet() {
  if (sound_on()) play_random(dont_waste_bullet, 2.0f);
}

void interactive_sound_player::play_golden_shot() {
  if (!sound_on()) return;
  const km::audio_source* s = source();
  // Any sound on the source counts, not just a remark; the line is then dropped, not queued.
  if (s && s->is_playing()) return;  // the kill cam's line never talks over another
  play_random(golden_bullet, 2.0f);
}

void interactive_sound_player::play_head_shot() {
  if (sound_on()) play(head_shot, 1.0f);
}
void interactive_sound_player::play_kill_em_all() {
  if (sound_on()) play_random(kill_them_all, 2.0f);
}
void interactive_sound_player::play_shoot_for_head() { queue_remark(shoot_for_head); }
void interactive_sound_player::play_try_again() { queue_remark(try_again); }
void interactive_sound_player::try_some_othertime() { queue_remark(try_some_time); }
void interactive_sound_player::barrel_shot_sound() {
  if (sound_on()) play(barrel_blast, 1.0f);
}
void interactive_sound_player::play_fire_sound() {
  // A random volume from 0.5 to 1.0 keeps repeated shots from sounding identical.
  if (sound_on()) play(fire_sound, dice().range(0.5f, 1.0f));
}
void interactive_sound_player::heli_destroy_sound_func() {
  if (sound_on()) play(heli_destroy_sound, 3.0f);
}

void interactive_sound_player::random_vocals_sounds() { start_routine("random_remarks", random_remarks()); }

// [remarks]

void interactive_sound_player::queue_remark(const clip& c) {
  if (!sound_on()) return;
  const km::audio_source* s = source();
  // The current_clip test also protects the length() call below, since an empty slot may have been
  // the last remark.
  if (current_clip && s && s->is_playing() && !is_queued) {
    queued_clip = c;
    is_queued = true;
    // The wait is the playing remark's full length, counted from now: if a 3 s remark is 1 s in,
    // the next starts 3 s from now, about 2 s after it ends.
    start_routine("play_queued", play_queued_after(current_clip->length()));
    return;
  }
  current_clip = c;
  play(current_clip, generic_vol);
}

km::routine interactive_sound_player::play_queued_after(float seconds) {
  co_await km::wait_seconds{seconds};
  current_clip = queued_clip;
  // Cleared as the waiting remark starts, so that the next one can queue behind it.
  is_queued = false;
  play(current_clip, generic_vol);
}

km::routine interactive_sound_player::random_remarks() {
  for (;;) {
    co_await km::wait_seconds{static_cast<float>(dice().range(10, 15))};
    // Tested after the wait, so a level that ends during the pause gets no further remark.
    if (GameManager::game_over) co_return;
    // The battle chatter is part of the scene, not an effect: it ignores the sound switch.
    play_random(random_vocals, 2.0f);
  }
}

}  // namespace kestrelmoor
