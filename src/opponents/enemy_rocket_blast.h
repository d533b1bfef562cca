// The blast of a vehicle gun's rocket where it lands or strikes the player ("show_explosion").
// The rocket also carries the launcher's warhead (Damage), which takes "Active" and removes the
// rocket; this component's "Active" only keeps a receiver for it.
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
