// An attacking helicopter: flies to its destination near the player, turns to him and opens
// fire with its gun; brought down by damage, by a rocket's "explode", or by crashing onto ground
// tagged "sand" once the rifle has made it fall.
#pragma once

#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class heli_controller : public km::behaviour {
  KM_COMPONENT(heli_controller, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> tutorial_material;  // shown during the helicopter tutorial step
  km::asset_ref<km::prefab> Explosion;                      // at every collision
  km::ref<km::game_object> pilot;
  km::ref<km::game_object> weapon;  // the gun object (enemy_weapon_controller)
  km::asset_ref<km::prefab> air_strike_explosion;

  // Run time.
  km::ref<km::game_object> player;
  bool flying = false;
  int frame_counter = 0;
  bool need_rotation = false;
  bool is_destroyed = false;
  int total_health = 24;
  int my_pos_id = -1;
  km::ref<km::game_object> destination;

  void on_start() override;
  void on_update() override;

  void my_spawn_id(int id) { my_pos_id = id; }
  void damage(int damage_amount);
  void explode();
  void OnCollisionEnter(const km::ray_hit& hit);

 private:
  void crash_on_ground();
  void stop_rotors();
};

}  // namespace kestrelmoor
