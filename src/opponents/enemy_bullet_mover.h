// The soldier's bullet (and the vehicle guns' rocket): flies straight to a point near the player
// and delivers its damage there.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km::physics {
class collider;
}

namespace kestrelmoor {

class enemy_bullet_mover : public km::behaviour {
  KM_COMPONENT(enemy_bullet_mover, km::behaviour)
 public:
  static constexpr float flight_speed = 250.0f;  // units per second

  km::vec3 target{0.0f};  // world point; (0, 0, 0) until the shooter sets it
  float damage = 2.0f;
  bool is_rocket = false;
  // Units: a bullet that lands farther than this from the player has missed him. 0 (the
  // default) counts every bullet that arrives as a hit.
  float hit_radius = 0.0f;
  km::ref<km::game_object> player;  // internal: the object tagged "Player"

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void OnTriggerEnter(km::physics::collider* other);
};

}  // namespace kestrelmoor
