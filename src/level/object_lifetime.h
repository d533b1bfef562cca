// Objects that leave their parent, switch themselves off or go away after a while: effects
// that must stay where they were spawned when the thing that made them moves on, markers that
// show for a moment, debris.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

// Before the first frame the object leaves its parent and stays where it is in the world.
class remove_parent : public km::behaviour {
  KM_COMPONENT(remove_parent, km::behaviour)
 public:
  void on_start() override;
};

// The same, under the name other content uses.
class disbale_parent : public km::behaviour {
  KM_COMPONENT(disbale_parent, km::behaviour)
 public:
  void on_start() override;
};

// Each time it is enabled, switches its object off `disable_after` seconds of game time later.
class diable_after : public km::behaviour {
  KM_COMPONENT(diable_after, km::behaviour)
 public:
  float disable_after = 1.5f;

  void on_enable() override;

 private:
  km::routine switch_off_later();
};

// Destroys its object `selfdestruct_in` seconds of game time after its first frame; 0 keeps it.
class SelfDestruct : public km::behaviour {
  KM_COMPONENT(SelfDestruct, km::behaviour)
 public:
  float selfdestruct_in = 4.0f;

  void on_start() override;
};

}  // namespace kestrelmoor
