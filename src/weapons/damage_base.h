// What every warhead carries: the effect shown where it goes off, who fired it, how much it
// hurts, and which tags it is after.
#pragma once

#include <string>
#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class DamageBase : public km::behaviour {
  KM_COMPONENT(DamageBase, km::behaviour)
 public:
  km::asset_ref<km::prefab> Effect;  // shown where the warhead goes off
  km::ref<km::game_object> Owner;    // who fired: its own warhead never strikes it
  int Damage = 20;
  std::vector<std::string> TargetTag{"Enemy"};
};

}  // namespace kestrelmoor
