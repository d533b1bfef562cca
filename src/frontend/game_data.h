// The selected weapon's upgrade levels, carried from the weapon screen of the menu into the
// level (the player's clip, the rifle's zoom). One per process, by the singleton rule; its
// fields are not saved: the weapon screen fills them from the profile every time it applies a
// weapon. The selected weapon's number itself lives in the profile.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class game_data : public km::component {
  KM_COMPONENT(game_data, km::component)
 public:
  int ist_clip_size = 1;  // clip-size upgrade level of the selected weapon
  int ist_damage = 1;     // damage upgrade level (no level component reads it)
  int zoom = 1;           // zoom upgrade level

  // The one instance: found in the loaded scenes, or made (and kept across scene loads).
  static game_data* Instance();

  // The selected weapon's number ("weapon_sel_1"); written as 1 on the first read of a new
  // profile.
  int ist_weapon_no() const;
  void set_ist_weapon_no(int weapon_number);
};

}  // namespace kestrelmoor
