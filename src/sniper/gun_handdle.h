// The rifle rig's rifle holder: it owns the rifles, activates the selected weapon's and hands
// the HUD's fire, zoom, reload and zoom-step requests to it. Weapon numbers count from 1, as
// everywhere in the game, and index `Guns` directly: its entry 0 is not a weapon.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace km {
class camera;
}

namespace kestrelmoor {

class Gun;

class GunHanddle : public km::behaviour {
  KM_COMPONENT(GunHanddle, km::behaviour)
 public:
  km::ref<km::camera> FPScamera;
  std::vector<km::ref<Gun>> Guns;  // filled from the children when empty
  int GunIndex = 0;
  km::ref<Gun> CurrentGun;

  void on_start() override;

  // The rifle the rig holds (or, before it starts, will hold): the selected weapon's, or the
  // first rifle when the rig does not carry that weapon; null without rifles.
  Gun* selected_gun() const;

  void SwitchGun(int index);
  void SwitchGun();  // the next rifle, back to the first past the last
  void Shoot();
  void Zoom();
  void Reload();
  void ZoomAdjust(int delta);
  void HoldBreath(int noiseMult);
  void hide_gun();
};

}  // namespace kestrelmoor
