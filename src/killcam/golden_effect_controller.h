// The golden bullet's flight: from the muzzle to the hit point in slow motion while the kill-cam
// camera (a child of the bullet) plays its clip, then the killing blow and the hand-over of the
// camera, which flies back to the player and gives the time scale and the flag back.
//
// Two variants: the plain one holds the soldiers' movement through the class-wide flag; the
// x-ray one stages the time scale by the flight's progress and shows the soldier's bones just
// before the hit. Either way, a flight whose target has gone (an air strike, say) still ends
// and releases everything it holds: a kill cam that never ends would lock the game.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {
class animation_player;
}

namespace kestrelmoor {

class golden_effect_controller : public km::behaviour {
  KM_COMPONENT(golden_effect_controller, km::behaviour)
 public:
  // True from the creation of a plain golden bullet until its camera is back at the player;
  // patrol soldiers, shooters and birds hold still while it is.
  static bool is_golden_bullet;

  // [content]
  km::ref<km::game_object> cam_object;  // the kill-cam camera: clip "cam_anim1" and goBack_to_player

  // [run time]
  km::vec3 final_target{0.0f};        // the hit point
  km::ref<km::game_object> final_gb;  // the hit object
  bool start_movement = false;
  km::ref<km::game_object> zoom_panel;  // the scope overlay, hidden during the flight
  float speed_lerper = 0.0f;            // 0 at the muzzle, 1 at the hit point
  float time_of_lerper = 0.25f;         // game seconds of flight; from the camera's clip at start
  km::vec3 start_position{0.0f};

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void on_destroy() override;

  void set_final_target(const km::vec3& point);
  void set_final_gb(km::game_object* hit);  // an empty object is ignored
  void start_moving();

  // True once the flight has ended, with or without its impact.
  bool flight_over() const { return ended_; }

 protected:
  // What creation does apart from the scope overlay: the plain bullet slows time and holds the
  // soldiers; the x-ray one does its own.
  virtual void begin_slow_motion();
  virtual void start_moving_time();
  virtual void fly();
  virtual void impact();
  // The settle point leaves the camera before it flies off (the x-ray variant).
  virtual void before_hand_over() {}
  virtual void release_flag();

  void advance();  // progress, the time scale toward 0.1, the position
  void hand_over_camera();
  void show_scope_overlay_again();
  // The flight reached its end and its target is gone: no blow, but the camera still returns.
  void end_without_target();
  void hit_sound_and_headshot(bool headshot);
  km::animation_player* camera_animation() const;

  bool ended_ = false;
  bool zoom_panel_was_shown_ = false;
};

class golden_effect_controller_xray : public golden_effect_controller {
  KM_COMPONENT(golden_effect_controller_xray, golden_effect_controller)
 public:
  // [content]
  km::ref<km::game_object> xray_mesh;  // shown during the x-ray moment
  km::asset_ref<km::prefab> blood;

  // [run time]
  km::ref<km::game_object> soldier;  // the last soldier, found at creation
  bool initial_point = true;
  bool first_point = false;   // 0.85: time scale 0.02
  bool second_point = false;  // 0.95: 0.01 and the bones shown
  bool third_point = false;   // 0.999: 0.001, blood, the soldier's animation back at speed
  bool final_point = false;   // 1: the impact

  // Flips the bones' layer in the camera's view and shows or hides the x-ray mesh.
  void show_xray(bool on);

 protected:
  void begin_slow_motion() override;
  void start_moving_time() override;
  void fly() override;
  void impact() override;
  void before_hand_over() override;
  void release_flag() override;

 private:
  km::routine remove_after_real_seconds(float seconds);
};

// The level start's reset of the golden flag, so that a kill cam cut short by leaving a level
// never holds the next one.
class golden_bullet_setter : public km::behaviour {
  KM_COMPONENT(golden_bullet_setter, km::behaviour)
 public:
  void on_start() override;
};

}  // namespace kestrelmoor
