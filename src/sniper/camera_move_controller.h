// The keyboard-and-mouse free camera of the desktop rifle test scene: mouse look, walking with
// the keys, the rifle's recharge and aiming animations, a dropped handful of bullets and a test
// bullet on the left button.
#pragma once

#include "platform/core/component.h"

namespace km {
class animator;
}

namespace kestrelmoor {

class CameraMoveController : public km::behaviour {
  KM_COMPONENT(CameraMoveController, km::behaviour)
 public:
  float speedH = 2.0f;
  float speedV = 2.0f;
  float speed = 6.0f;
  float jumpSpeed = 8.0f;
  float gravity = 20.0f;
  km::ref<km::game_object> spawner;  // where the test bullet appears
  km::ref<km::game_object> RightShoulder;
  km::ref<km::game_object> RechargeTube;
  km::ref<km::game_object> depth_of_field;  // the aiming blur: an object switched on while aiming

  // [run time]
  float yaw = 0.0f;
  float pitch = 0.0f;
  float latestyaw = 0.0f;
  bool stop = true;
  bool point = false;  // aiming
  float saved_speed = 6.0f;
  float saved_speedH = 2.0f;
  float saved_speedV = 2.0f;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  void clear_play();
  void clear_bullets();
  void enable_depth_of_field();
  void disable_depth_of_field();

 private:
  km::animator* rifle_animator() const;
  void set_flag(const km::ref<km::game_object>& o, std::string_view flag, bool on) const;
  void keys_step();
  void look_step();
  void walk_step();

  km::ref<km::animator> rif_;
};

}  // namespace kestrelmoor
