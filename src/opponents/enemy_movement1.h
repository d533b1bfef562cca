// The patrol soldier that wanders between reserved points, looking around at each, and once
// alerted runs from one reserved firing point to the next: crouching behind a low blocker and
// standing up to fire, or stepping out from a pillar. Its shots come from its firing animations;
// this component drives the navigation agent and the animation controller.
#pragma once

#include "opponents/agent_route.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {
class animator;
}

namespace kestrelmoor {

class enemy_damage;
class position_distributor;
class dest_positions;
class target_properties;

class enemy_movement1 : public km::behaviour {
  KM_COMPONENT(enemy_movement1, km::behaviour)
 public:
  km::ref<km::animator> anim;

  // Run time.
  km::ref<enemy_damage> damage;
  km::ref<position_distributor> distributor;
  km::ref<dest_positions> firing_points;
  km::ref<km::game_object> player;
  km::ref<km::game_object> wander_point;
  int wander_index = -1;
  km::ref<km::game_object> firing_point;
  int firing_index = -1;
  km::vec3 wander_target{0.0f};
  km::vec3 firing_target{0.0f};
  bool stop_next_pos = false;
  bool seeing_around = false;
  bool is_soldier_dead = false;
  bool is_firing_mode_already_on = true;
  bool crouching = false;
  bool firing_mode_activated = false;
  int altering_look_here_there = 0;
  bool pillar_bool = false;
  bool pillar_check = false;
  bool one_time = false;
  bool firsttime_look_towards_player_bool = true;
  km::ref<target_properties> pillar_properties;
  km::vec3 pillar_step_out{0.0f};
  int wander_counter = 0;
  int firing_counter = 0;
  int pillar_counter = 0;
  int fifteen_times = 0;
  int fifteen_times_pillar = 0;

  void on_start() override;
  void on_update() override;

  void start_firing();
  void set_next_firing_pos(km::game_object* next_position, int next_point_index);
  void set_next_firing_pos_for_firing(km::game_object* next_position, int next_point_index);
  void move_next_target();
  void move_firing_positions();
  void stop_nav_mesh();
  void golden_shot_stop_navmesh_agent();

 private:
  void find_level_parts();
  void reserve_wandering_point();
  void reserve_firing_point();
  void look_around_when_arrived();
  void end_looking_around();
  void arrive_at_firing_point();
  void pillar_step_out_once();
  void arrive_at_step_out();
  void count_pillar_cycles();
  void count_blocker_cycles();
  void after_fifteen_cycles();
  void look_at_player_first_time();
  void look_at_player();
  void release_points();
  void set_bool(const char* name, bool on) const;
  bool state_is(const char* tag) const;

  agent_route route_;
  bool parts_found_ = false;
};

}  // namespace kestrelmoor
