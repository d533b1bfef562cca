// A bare health pool that removes its object when it runs out.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class enemy_damage_manager : public km::component {
  KM_COMPONENT(enemy_damage_manager, km::component)
 public:
  float total_health = 100.0f;
  void damage_is(float damage_amount);
};

}  // namespace kestrelmoor
