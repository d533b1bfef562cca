// An armoured car: drives its navigation agent to a point near the player, stops within its
// stopping distance and opens fire with its gun; leaves a wreck when destroyed.
#pragma once

#include "opponents/agent_route.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class humvee_controller : public km::behaviour {
  KM_COMPONENT(humvee_controller, km::behaviour)
 public:
  km::ref<km::game_object> weapon;
  km::asset_ref<km::prefab> destroyed_car;  // the wreck
  km::asset_ref<km::prefab> air_strike_explosion;

  // Run time.
  bool is_moving = false;
  int frame_counter = 0;
  int stopping_distance = 0;
  bool is_destroyed = false;
  int total_health = 100;
  int my_pos_id = -1;
  km::vec3 destination{0.0f};

  void on_start() override;
  void on_update() override;

  void set_spawn_id(int id) { my_pos_id = id; }
  void damage(int damage_amount);
  void explode();

 private:
  void open_fire();
  agent_route route_;
};

}  // namespace kestrelmoor
