// The air-strike jet: placed behind the player, it waits a moment, sweeps over the scene and, as
// it starts to move, kills every soldier one after another and hits every vehicle hard.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class air_strike_movement : public km::behaviour {
  KM_COMPONENT(air_strike_movement, km::behaviour)
 public:
  // Run time.
  km::ref<km::game_object> player;
  km::vec3 start_position{0.0f};
  km::vec3 final_position{0.0f};
  bool can_move = false;
  bool call_destruction = false;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  void make_runable() { can_move = true; }
  km::routine destroy_all_enemies();
};

}  // namespace kestrelmoor
