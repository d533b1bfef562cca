// Interface and event sounds on the main camera's object, played by named message. play_fxx is
// the level's set (most of its sounds follow the sound switch); play_fx is the plain set some
// screens use instead, which always plays. Both play on the object's own audio source.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class play_fxx : public km::component {
  KM_COMPONENT(play_fxx, km::component)
 public:
  km::asset_ref<km::audio_clip> click, air_strike_sound, request_air_strike, open_fire, mission_accomplish,
      under_heavy_fire, player_killed, play_sound;

  void Click();             // click at 0.3, sound on (menus and stores)
  void play_btn_pressed();  // play_sound at 0.3, sound on
  void play_click_sound();  // click at 1, always (the HUD's buttons)
  void zoom_pressed() {}    // the level's zoom and kill cam send it; this set has no zoom sound
  void zoom_slider() {}
  void play_air_strike_sound();
  void play_request_air_strike();
  void play_open_fire_sound();
  void play_mission_accomplish_sound();
  void play_under_heavy_fire();
  void play_player_killed_sound() {}  // the player's death is voiced by the level end instead

 private:
  void play(const km::asset_ref<km::audio_clip>& c, float volume_scale, bool only_when_sound_on);
};

class play_fx : public km::component {
  KM_COMPONENT(play_fx, km::component)
 public:
  km::asset_ref<km::audio_clip> click_sound, _Zoom_sound, _slider_sound;

  void play_click_sound();
  void Click();
  void zoom_pressed();
  void zoom_slider();

 private:
  void play(const km::asset_ref<km::audio_clip>& c);
};

}  // namespace kestrelmoor
