// The golden bullet's launch: the muzzle flash and the barrel prop are left behind at the muzzle
// while the bullet starts its flight.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class golden_bullet_starter : public km::behaviour {
  KM_COMPONENT(golden_bullet_starter, km::behaviour)
 public:
  // [content]
  km::ref<km::game_object> barrel_obj;  // the rifle's barrel seen in the first frames
  km::ref<km::game_object> muzzle;      // the flash

  // [run time]
  bool reached = false;

  void on_enable() override;
  void on_start() override;

 private:
  void arrival();
};

}  // namespace kestrelmoor
