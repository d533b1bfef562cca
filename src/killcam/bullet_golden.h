// The bullet-time bullets of the desktop test scenes. BulletGolden flies to its target with its
// own camera, slows time as it enters the soldier's trigger volumes (a wide one, then one just
// before the hit that shows the bones), hits, bleeds and hands the view to a camera left where
// its own was. Bullet is the plain test scene's simpler one: it flies for 1.8 s and reacts to
// the body parts it passes by name.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km::physics {
class collider;
}

namespace kestrelmoor {

// Time scale and physics step of the bullet-time moments, shared by both bullets.
struct bullet_time {
  static void slow_near(bool on);   // the wide volume: 0.02
  static void slow_bones(bool on);  // the bones' volume: 0.003
  static void back_to_normal();     // time scale 1, physics step 0.03, frame step 0.03
  static void fine_steps();         // physics and frame steps of 0.01 s
  // A blood burst of the resource `folder` "/Blood" 1 to 8 at `at`, turned at random.
  static void bleed_once(std::string_view folder, const km::vec3& at);
};

class BulletGolden : public km::behaviour {
  KM_COMPONENT(BulletGolden, km::behaviour)
 public:
  // [content]
  int speed = 1000;  // units per game second
  km::ref<km::game_object> Camera1, Camera2;
  km::ref<km::game_object> Cam1_over, Cam2_over;  // the overlay renderers' objects

  km::vec3 target{0.0f};  // where it flies; SetTarget, or the test scene's content

  // [run time]
  int aux = 2;  // which camera is used
  km::ref<km::game_object> soldier;
  int frameCounter = 0;
  bool canGoForward = false;
  km::ref<km::game_object> new_cam_obj;
  km::ref<km::game_object> cam_main;  // the rifle rig's gun-view camera object
  km::ref<km::game_object> auxgo;     // the root of the wide volume entered

  void on_start() override;
  void on_update() override;
  void on_destroy() override;

  void SetTarget(const km::vec3& point);
  void OnTriggerEnter(km::physics::collider* other);
  void OnTriggerExit(km::physics::collider* other);

 private:
  void finish();
  void soldier_triggers(bool on);
  km::game_object* used_camera() const;
  km::game_object* used_overlay() const;
  km::routine blood();
  km::routine blood_after(float seconds);
  bool finished_ = false;
  km::ref<km::component> muted_listener_;  // the main camera's listener, off while this bullet flies
};

class Bullet : public km::behaviour {
  KM_COMPONENT(Bullet, km::behaviour)
 public:
  // [content]
  int speed = 1000;
  km::ref<km::game_object> Camera1, Camera2;
  km::ref<km::game_object> Cam1_over, Cam2_over;

  // [run time]
  int aux = 2;
  km::ref<km::game_object> auxgo;

  void on_start() override;
  void on_update() override;

  void OnTriggerEnter(km::physics::collider* other);
  void remove_bullet();

 private:
  km::routine blood();
  bool removed_ = false;
};

}  // namespace kestrelmoor
