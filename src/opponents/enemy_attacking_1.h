// The foot soldier's behaviour: pacing near its post, running, diving or going prone into
// cover when alerted, then firing bursts at the player until it dies or the level ends.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {
class animator;
class camera;
}  // namespace km

namespace kestrelmoor {

class InGameGUI;
class interactive_sound_player;

class enemy_attacking_1 : public km::behaviour {
  KM_COMPONENT(enemy_attacking_1, km::behaviour)
 public:
  float bulletDamage = 1.0f;        // internal: given to each bullet
  km::ref<km::game_object> stand;   // gun pose while running or prone
  km::ref<km::game_object> crouch;  // gun pose for a dive
  km::ref<km::game_object> prone;   // authored pose the behaviour does not use
  km::ref<km::game_object> gun;     // dropped as a physical object at death
  float speed = 5.0f;               // units per second and turning rate
  float fire_rate_min = 0.2f;       // seconds of pause before a burst, drawn in [min, max]
  float fire_rate_max = 0.5f;
  km::ref<km::game_object> objToFocusOn;
  km::ref<km::game_object> objToTarget;
  km::ref<km::animator> anim_controller;
  km::asset_ref<km::prefab> bullet;  // must carry enemy_bullet_mover
  km::ref<km::game_object> bullet_fire_pos;
  km::ref<km::game_object> muzzle;  // optional flash, shown 0.05 s per shot

  // Run time.
  km::ref<InGameGUI> hud;
  km::ref<km::game_object> player;
  km::ref<interactive_sound_player> sound_player;
  km::ref<km::camera> main_camera;
  km::ref<km::game_object> cover_point;  // handed over at spawn
  km::ref<km::game_object> destination;
  bool can_run = false;
  bool can_walk = false;
  bool can_shoot = false;
  km::vec3 pacing_goal{0.0f};
  km::vec3 start_position{0.0f};

  void on_start() override;
  void on_update() override;

  // The cover point handed over at spawn.
  void SaveNextPosition(km::game_object* pos);
  // The alert: run for the cover point.
  void StartMovingToTheDesiredPostition();
  void DecideBehavior();
  void next_pos_is(km::game_object* t);
  void InitialShootAfterSomeTime();
  km::routine shoot();
  km::routine turnmuzzleoff();

 private:
  bool is_down() const;
  void turn_towards(const km::vec3& point, float dt);
  void take_pose(const km::game_object* pose);
  void set_anim_bool(const char* name, bool value);
};

}  // namespace kestrelmoor
