// The menu's class-wide state that levels read too: the effects and music volumes the settings
// publish (a cue marked "sound on" plays only while sound_volume is above 0), and the flag that
// makes the menu open on level selection after a level's "next" button.
#pragma once

namespace kestrelmoor {

class GameManager1 {
 public:
  static bool make_weapon_selection;
  static float sound_volume;  // 0..1
  static float music_volume;  // 0..1

  // Registers the fields under "GameManager1.NAME" for the runner and the inspector.
  static void register_statics();
};

}  // namespace kestrelmoor
