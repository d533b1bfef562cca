// An explosive barrel: shot, it leaves its wreck and fire, kills the soldiers close to it,
// wounds those a little farther away and disappears.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace kestrelmoor {

class on_barrel_explode : public km::behaviour {
  KM_COMPONENT(on_barrel_explode, km::behaviour)
 public:
  km::asset_ref<km::prefab> wreck;
  km::asset_ref<km::prefab> fire_particles;

  // Run time: metres from the barrel within which a soldier dies / is wounded.
  float min_explode_distance = 15.0f;
  float max_explode_distance = 25.0f;
  bool exploded = false;

  // The shot that hits the barrel (direct call or the named message "explode_barrel").
  void explode_barrel();
  km::routine check_and_strike();
};

}  // namespace kestrelmoor
