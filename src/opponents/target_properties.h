// What kind of cover a firing point is: a low blocker the soldier crouches behind, or a pillar
// it steps out from (to `pillar_new_destination`) to fire.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class target_properties : public km::component {
  KM_COMPONENT(target_properties, km::component)
 public:
  bool is_blocker = false;
  bool is_pillar = false;
  km::ref<km::game_object> pillar_new_destination;

  km::game_object* get_pillar_new_destination() const { return pillar_new_destination.get(); }
};

}  // namespace kestrelmoor
