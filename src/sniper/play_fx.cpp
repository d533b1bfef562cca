/*
 * Every sound method of both classes ends in one file-local helper, which skips an unset clip,
 * looks up the audio source on the component's own object and plays the clip as a one-shot.
 * play_fxx puts a sound-switch test in front of that helper; play_fx goes straight to it at full
 * volume. Nothing is remembered between calls, so cues may arrive in any order.
 */
#include "sniper/play_fx.h"

#include "frontend/game_manager1.h"

namespace kestrelmoor {

namespace {
void play_on(km::component& self, const km::asset_ref<km::audio_clip>& c, float volume_scale) {
  if (!c) return;  // an empty slot of the content plays nothing
  // The source is looked up on each call; an object without one stays silent.
  if (auto* s = self.owner().get_component<km::audio_source>()) s->play_one_shot(c, volume_scale);
}
}  // namespace

void play_fxx::play(const km::asset_ref<km::audio_clip>& c, float volume_scale, bool only_when_sound_on) {
  // The setting acts as a switch, not a scale: at sound_volume 0.2, Click still passes 0.3.
  if (only_when_sound_on && !(GameManager1::sound_volume > 0.0f)) return;
  play_on(*this, c, volume_scale);
}

void play_fxx::Click() { play(click, 0.3f, true); }
void play_fxx::play_btn_pressed() { play(play_sound, 0.3f, true); }
void play_fxx::play_click_sound() { play(click, 1.0f, false); }
void play_fxx::play_air_strike_sound() { play(air_strike_sound, 1.0f, true); }
void play_fxx::play_request_air_strike() { play(request_air_strike, 1.0f, true); }
void play_fxx::play_open_fire_sound() { play(open_fire, 1.0f, true); }
void play_fxx::play_mission_accomplish_sound() { play(mission_accomplish, 1.0f, true); }
void play_fxx::play_under_heavy_fire() { play(under_heavy_fire, 1.0f, true); }

void play_fx::play(const km::asset_ref<km::audio_clip>& c) { play_on(*this, c, 1.0f); }
void play_fx::play_click_sound() { play(click_sound); }
void play_fx::Click() { play(click_sound); }
void play_fx::zoom_pressed() { play(_Zoom_sound); }
void play_fx::zoom_slider() { play(_slider_sound); }

}  // namespace kestrelmoor
