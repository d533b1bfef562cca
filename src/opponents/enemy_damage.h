// The health of every foot soldier: blood on each hit, death with the kill count, ragdoll,
// dropped gun and removal, and the deaths by air strike and barrel explosion.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace km {
class animator;
}

namespace Tavix {
class TVXGameController;
}

namespace kestrelmoor {

class enemy_damage : public km::behaviour {
  KM_COMPONENT(enemy_damage, km::behaviour)
 public:
  int health_value = 100;  // internal
  bool is_dead = false;
  km::ref<km::game_object> my_waypoint;   // the rail waypoint whose enemy list holds this soldier
  km::asset_ref<km::prefab> blood;        // at every hit
  km::asset_ref<km::prefab> explosion;    // at a death by air strike
  km::ref<km::animator> anim_controller;  // internal: found at start, removed at death

  static km::ref<Tavix::TVXGameController> gameController;

  void on_start() override;

  void damage_is(float damage_done);
  void die_with_air_strike();
  void die_with_barrel_explosion();
  void start_shooting();
  // Received so that their senders always find a receiver; nothing to do here.
  void turn_hudd_off() {}
  void my_spawn_id() {}
  void golden_shot_stop_navmesh_agent() {}
  // Every rigid body of the soldier: kinematic while the animation drives it, free for the ragdoll.
  void SetBoneKinematic(bool active);
  void died_actions();
  void destroy_me();

 private:
  void drop_gun();
};

}  // namespace kestrelmoor
