// The standing and parachute shooter of the wave levels, driven by a legacy animation player: it
// stands at its place (or floats down from 50 m above it), fires one bullet per loop of its
// shooting clip at the camera, shows its health on a bar and dies by bullets, rockets, blasts
// near other soldiers or the air strike.
#pragma once

#include <string>
#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/math.h"

namespace km {
class animation_player;
namespace physics {
class collider;
class rigid_body;
}  // namespace physics
}  // namespace km

namespace kestrelmoor {

class InGameGUI;
class dest_positions;

class enemy_controller : public km::behaviour {
  KM_COMPONENT(enemy_controller, km::behaviour)
 public:
  // Entries of `animations` by their role.
  static constexpr int death_entry = 4;
  static constexpr int shooting_entry = 5;
  static constexpr int blown_up_entry = 6;
  static constexpr int first_entry = 7;  // running, or falling under the parachute

  std::vector<std::string> animations;
  km::ref<km::animation_player> anim;
  km::asset_ref<km::prefab> bullet;  // carries enemy_bullet_mover
  km::ref<km::game_object> bullet_fire_pos;
  km::asset_ref<km::prefab> blood;
  km::ref<km::game_object> blood_ins_pos;
  km::asset_ref<km::prefab> air_strike_explosion;  // optional
  km::ref<km::game_object> arrow_ptr;              // optional: shown in the first mission
  km::ref<km::game_object> health_dis_contrl;      // hears "change_health"
  bool is_paratrooper = false;
  km::ref<km::game_object> parachute_obj;  // optional
  int my_pos_id = -1;

  // Run time.
  km::ref<km::game_object> player;
  km::vec3 player_position{0.0f};
  km::ref<km::game_object> main_camera;
  km::ref<dest_positions> firing_points;
  bool is_running = true;
  int current_animation = first_entry;
  bool is_dead = false;
  bool is_soldier_dead = false;  // health has run out: every later hit is ignored
  bool is_landing = false;       // the landing pause has begun
  km::vec3 landing_point{0.0f};
  int frame_counter = 0;
  int health_value = 100;
  int bullet_count = 0;
  km::ref<InGameGUI> hud;
  km::ref<km::physics::rigid_body> body;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  void start_shooting();
  void my_spawn_id(int id) { my_pos_id = id; }
  void damage_is(float damage_done);
  void damage();
  void explode(km::vec3 point);
  void die_with_air_strike();
  void OnTriggerEnter(km::physics::collider* other);
  km::routine start_shooting_paraTrooper();
  void died_actions();
  void destroy_me();

 private:
  void fire_one();
  // Takes `amount` off the health, refreshes the bar and shows blood; true when it killed.
  bool take(int amount);
  void play_entry(int entry, float fade, float speed = 1.0f);
  const std::string* entry_name(int entry) const;
};

}  // namespace kestrelmoor
