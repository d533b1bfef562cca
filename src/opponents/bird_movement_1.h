// The attacking bird: circles among the level's way points and, alerted, dives at the player's
// camera; the effect controller slows time and turns the view to it, then the bird finishes the
// attack and the player dies.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {
class animation_player;
}

namespace kestrelmoor {

class bird_movement_1 : public km::behaviour {
  KM_COMPONENT(bird_movement_1, km::behaviour)
 public:
  // Entries of `animations` by their role; entry 0 is not used once the bird has started.
  static constexpr int flying_entry = 1;
  static constexpr int diving_entry = 2;
  static constexpr int kill_entry = 3;
  static constexpr int after_kill_entry = 4;

  std::vector<std::string> animations;
  km::ref<km::animation_player> anim;
  float speed = 4.0f;          // metres per second while flying; drawn from the level record
  float chasing_speed = 4.0f;  // metres per second while diving; from the level record
  float damping = 0.9f;        // turning rate while flying
  float kill_duration = 0.5f;  // seconds; replaced by the kill clip's length / 1.5

  // Run time.
  std::vector<km::ref<km::game_object>> way_points;  // the container first
  int current_index = -1;
  km::vec3 current_target{0.0f};
  int animation_number = 0;
  bool is_moving = false;
  bool attack_mode = false;
  bool is_effect_called = false;
  int frame_counter = 0;
  km::vec3 final_target{0.0f};
  bool kill_the_player = false;
  float killing_progress = 0.0f;
  bool player_killed = false;
  km::vec3 kill_start_position{0.0f};
  km::ref<km::game_object> player;
  bool frozen = false;  // the animation is held while the kill cam runs

  void on_start() override;
  void on_update() override;
  void on_destroy() override;

  void start_shooting();
  void start_killing_player();
  void next_pt();
  void get_trans_container();

 private:
  void fly(float dt);
  void dive();
  void animate();
  void kill(float dt);
  const std::string* entry_name(int entry) const;
  void hold_animation(bool hold);
};

}  // namespace kestrelmoor
