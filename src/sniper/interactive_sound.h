// The level's voice-over and battle sounds. The player tags its own object
// "interactive_sound", through which every other component finds it; each cue is an operation
// and a named message of the same name. The commander's remarks are queued so that they do not
// talk over each other, and a random remark drops every 10 to 14 seconds until the level is over.
//
// "Sound on" cues play only while GameManager1.sound_volume is above 0; the random remarks and
// the cues that say otherwise play regardless (an AudioPause on the source holds their volume).
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class interactive_sound_player : public km::behaviour {
  KM_COMPONENT(interactive_sound_player, km::behaviour)
 public:
  using clip = km::asset_ref<km::audio_clip>;
  using clip_list = std::vector<km::asset_ref<km::audio_clip>>;

  // Authored clips and lists.
  clip zoom_in, zoom_out, pointer;
  clip_list enemy_die_sound;
  clip_list mans_left;  // element n says "n men left"; element 0 "area clear"
  clip fail_music, success_music, looser;
  clip_list mission_accom;
  clip open_fire, random_military_sound, request_air_support;
  clip you_not_forjob, under_heavy_fire, spotted_sound;
  clip_list generic_mission_fail, wave_sounds;
  clip you_are_notgood;
  clip_list dont_waste_bullet, golden_bullet;
  clip head_shot;
  clip_list kill_them_all;
  clip shoot_for_head, try_again, try_some_time;
  clip barrel_blast, fire_sound, heli_destroy_sound;
  clip_list random_vocals;
  float generic_vol = 0.3f;  // one-shot volume of queued remarks

  // Run time.
  km::ref<km::audio_source> audio_player;  // the object's own source
  bool is_queued = false;                  // a remark is waiting
  clip queued_clip;                        // the waiting remark
  clip current_clip;                       // the last remark started
  bool first_not_play = true;              // the level's first wave cue is skipped

  void on_create() override;
  void on_start() override;

  // Cues (messages of the same names).
  void play_zoom_in();
  void play_zoom_out();
  void play_pointer();
  void play_enemy_die_sound();
  void play_mans_left(int no);
  void play_you_spotted() {}  // answered so that senders find a receiver; it has no sound
  void play_fail();
  void play_success();
  void play_looser();
  void play_mission_accomplished();
  void play_open_fire();
  void play_random_military_sound();
  void play_request_air_support();
  void play_under_heavyfire();
  void play_spotted_sound();
  void play_generic_mission_fail();
  void play_wave_sound();
  void play_youare_notforjob();
  void play_youare_notgood();
  void play_dont_waste_bulet();
  void play_golden_shot();
  void play_head_shot();
  void play_kill_em_all();
  void play_kill_them_all() {}  // the level start sends it; the level has no line for it
  void play_shoot_for_head();
  void play_try_again();
  void try_some_othertime();
  void barrel_shot_sound();
  void play_fire_sound();
  void heli_destroy_sound_func();
  // Starts another random-remark loop beside any running one.
  void random_vocals_sounds();

  // The remark rule: C waits for the playing remark when nothing waits yet, else plays at once.
  void queue_remark(const clip& c);
  // The random-remark loop: a whole 10..14 s of game time, then a remark, until the level is over.
  km::routine random_remarks();

 private:
  km::audio_source* source();
  void play(const clip& c, float volume_scale);
  void play_random(const clip_list& list, float volume_scale);
  km::routine play_queued_after(float seconds);
};

}  // namespace kestrelmoor
