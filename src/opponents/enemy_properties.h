// Keeps the spawn index its object is sent.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class enemy_properties : public km::component {
  KM_COMPONENT(enemy_properties, km::component)
 public:
  int my_id = 0;
  void my_spawn_id(int id) { my_id = id; }
};

}  // namespace kestrelmoor
