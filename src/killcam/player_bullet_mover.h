// A visible player bullet (the launcher's round): it flies straight to its target point and,
// on arrival, damages the enemy it was aimed at and alerts the soldiers.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class Gun;

class player_bullet_mover : public km::behaviour {
  KM_COMPONENT(player_bullet_mover, km::behaviour)
 public:
  static constexpr float flight_speed = 300.0f;  // units per game second

  km::vec3 target{0.0f};                   // set by the launcher
  km::ref<km::game_object> target_object;  // content
  float damage_is = 0.0f;                  // content

  km::ref<Gun> gun;  // run time: the scene's rifle

  void on_start() override;
  void on_update() override;

 private:
  bool arrived_ = false;
};

}  // namespace kestrelmoor
