// The kill-cam camera's way home: after the impact it settles at its settle point, holds there a
// moment, then flies back to the player, puts the scope back and ends the kill cam (time scale
// 1, the golden flag down) by removing itself.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class goBack_to_player : public km::behaviour {
  KM_COMPONENT(goBack_to_player, km::behaviour)
 public:
  // [content]
  km::ref<km::game_object> lerp_pos;  // where the camera settles before it returns
  float speed = 300.0f;               // units per game second on the way back

  // [run time]
  bool start_lerp = false;
  bool start_going_back = false;
  km::ref<km::game_object> target_obj;    // looked at on the way back while it exists
  km::ref<km::game_object> player_trans;  // the object tagged "Player"

  void on_start() override;
  void on_update() override;
  void on_destroy() override;

  void start_backing(km::game_object* target_to_look);
  void finish_the_camera();

 private:
  km::routine hold_then_go_back();
  void zoom_pressed() const;
  void settle_step();
  void return_step();

  bool backing_ = false;  // the kill cam is this camera's until it finishes
  bool finished_ = false;
};

}  // namespace kestrelmoor
