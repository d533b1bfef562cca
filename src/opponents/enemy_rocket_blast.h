// The blast of a vehicle gun's rocket where it lands or strikes the player ("show_explosion"),
// and the hand-over point for a warhead ("Active"). The rocket launcher's warhead, once it
// exists, goes on the rocket template beside this component and takes "Active" from here on;
// until then "Active" has nothing more to do than the blast already shown.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class enemy_rocket_blast : public km::component {
  KM_COMPONENT(enemy_rocket_blast, km::component)
 public:
  km::asset_ref<km::prefab> explosion;  // shown once, where the rocket is

  void show_explosion();
  void Active() {}

  bool shown = false;  // internal
};

}  // namespace kestrelmoor
