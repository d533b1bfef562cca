// The rifle rig's touch look. It sits on the look pivot above the main camera and turns it:
// at the start of play it first swings the view round to the level's starting heading, then a
// one-finger drag turns it within the level's limits, with a slight hand tremor and a
// sensitivity that shrinks with the field of view, so that a zoomed scope moves slowly. A
// finger that a HUD control reports through do_not_move never turns the view.
#pragma once

#include "level/tvx_game_controller.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class InGameGUI;

class MouseLook : public km::behaviour {
  KM_COMPONENT(MouseLook, km::behaviour)
 public:
  using RotationAxes = Tavix::RotationAxes;

  static float sensitivity;  // global look multiplier

  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15.0f;  // degrees per pixel; replaced every look step by field of view / 600
  float sensitivityY = 15.0f;
  float minimumX = -360.0f;
  float maximumX = 360.0f;
  float minimumY = -60.0f;
  float maximumY = 60.0f;
  float rotationX = 0.0f;  // applied yaw and pitch, degrees
  float rotationY = 0.0f;
  float rotationXtemp = 0.0f;  // yaw and pitch the drag asks for
  float rotationYtemp = 0.0f;
  float noiseX = 0.1f;  // tremor amplitudes
  float noiseY = 0.1f;
  float noisedeltaX = 0.0f;
  float noisedeltaY = 0.0f;
  bool is_flag_ignore_limit = false;  // false during the opening swing
  float start_x_rot_value = 35.0f;    // starting heading
  float x_min_limit = -360.0f;
  float x_max_limit = 360.0f;
  float y_min_limit = -60.0f;
  float y_max_limit = 60.0f;
  km::ref<InGameGUI> gui_script;
  int slider_finger_id = -1;           // the finger that drives the look, -1 none
  int slider_finger_id_not_move = -1;  // a finger that must not turn the view

  void on_create() override;
  void on_start() override;
  void on_late_update() override;

  void do_not_move(int id);
  void now_move();

  static void register_statics();

 private:
  void look_step(bool with_sensitivity_and_tremor);
  void sensitivity_and_tremor();
  void turn_toward_rotation(float factor);
  void touch_step();
  void look_input_step();
  void drag(km::vec2 pixels);

  bool turned_ = false;  // a drag turned the view in this frame
};

}  // namespace kestrelmoor
