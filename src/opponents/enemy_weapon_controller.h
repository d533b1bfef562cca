// A vehicle's gun: keeps aiming at where the player stood when it started and, once told to
// (or once the player is near), fires bullets, and for a rocket-capable gun alternates between
// bursts of bullets and rockets.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class InGameGUI;

class enemy_weapon_controller : public km::behaviour {
  KM_COMPONENT(enemy_weapon_controller, km::behaviour)
 public:
  float fire_rate = 0.04f;    // seconds between shots
  float min_distance = 0.0f;  // units: it opens fire by itself once the player is nearer the vehicle
  km::asset_ref<km::prefab> bullet;
  km::asset_ref<km::prefab> rocket;  // its enemy_bullet_mover has is_rocket set
  km::ref<km::game_object> bullet_pos;
  bool has_rocket = false;
  bool is_heli = false;  // each bullet is announced with the fire sound

  // Run time.
  km::vec3 aim_point{0.0f};
  bool can_fire = false;
  double last_shot_time = 0.0;  // game seconds
  float simple_fire_rate = 0.04f;
  float rocket_fire_rate = 3.0f;
  bool fire_rocket_on = false;
  int number_of_fire = 0;
  int bullet_counter = 0;
  int frame_counter = 0;
  km::ref<InGameGUI> hud;

  void on_start() override;
  void on_update() override;

  void start_firing() { can_fire = true; }
  void shoot();

  static constexpr int bullets_before_toss = 50;

 private:
  void toss_mode();
  km::vec3 scattered_target();
  void fire_bullet();
  void fire_rocket();
  km::ref<km::game_object> player_;
};

}  // namespace kestrelmoor
