// The calmer patrol soldier: strolls between reserved wandering points and idles at each; hit
// or alerted, it plays a short reaction and hands over to the cover-and-fire behaviour
// (enemy_attacking_1) on the same object.
#pragma once

#include <array>
#include <string>

#include "opponents/agent_route.h"
#include "platform/core/component.h"

namespace km {
class animator;
}

namespace kestrelmoor {

class enemy_damage;
class position_distributor;

class enemy_movement2 : public km::behaviour {
  KM_COMPONENT(enemy_movement2, km::behaviour)
 public:
  km::ref<km::animator> anim_controller;

  // Run time.
  km::ref<position_distributor> distributor;
  km::ref<enemy_damage> damage;
  int mover_pos_number = -1;
  km::ref<km::game_object> target_point;
  bool is_normal_moving = false;
  std::array<std::string, 4> states{"idle_state", "hit_state", "first_reaction_state", "hit_state_2"};
  std::string current_state_name;
  bool waiting_end_state = false;
  bool wait_for_anim_start = false;
  bool is_chukanna = false;  // the alert reaction has been played
  bool is_hitted = false;
  int frame_counter = 0;
  bool golden_bullet_start = false;

  void on_start() override;
  void on_update() override;

  void start_action();
  void request_for_next_pos();
  void next_pos_is(km::game_object* t, int next_pos_number);
  // Every wandering point is held: it stands and asks again a second later.
  void no_free_point();
  void move_to_next_pos();
  void play_idle_anim();
  void check_end_state();
  void start_movement();
  void hit_play_2();
  void stop_movement();
  void release_position();

  // The kill cam's class-wide flag; false while no kill cam exists.
  static bool kill_cam_running();

 private:
  bool dead() const;
  void wait_for_state(const std::string& name);
  void play_alert_reaction();
  void hand_over();
  float mover_speed() const;
  void set_float(const char* name, float v) const;
  void set_bool(const char* name, bool on) const;

  agent_route route_;
};

}  // namespace kestrelmoor
