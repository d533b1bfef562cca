// The first-person camera motor: it sits on a camera object below a look pivot and lays the
// short-lived parts of a first-person view over whatever turns that pivot. A weapon drives it
// through plain fields: the recoil kick (`stunY`, which loses a twentieth of itself every frame),
// a roll offset that eases in and fades the same way, a hand sway ("noise") scaled by a breath
// value that follows a hold-breath target, and the hiding of the weapon model. It also measures
// how its object moves and turns, which a weapon's sway reads back. docs/camera_motor.md has the
// whole contract.
//
// The motor owns its object's local rotation (set every after-frame step from its offsets) and
// never moves the pivot, so a look component turning the pivot and the motor never fight.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {

class renderer;

namespace motor {
void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();
}  // namespace motor

class camera_motor : public behaviour {
  KM_COMPONENT(camera_motor, behaviour)
 public:
  // [authored]
  ref<game_object> model_root;  // content: "model_root"; its renderers are what hide_model() hides
  float kick_degrees = 0.5f;    // content: "kick_degrees", pitch per unit of stunY (a kick of 10 lifts 5°)
  float noise_degrees = 0.35f;  // content: "noise_degrees", sway amplitude with noise on and breath 1
  float noise_speed = 0.45f;    // content: "noise_speed", sway cycles per second (game time)
  float breath_rate = 1.5f;     // content: "breath_rate", per second: how fast breath follows its target
  float roll_ease = 12.0f;      // content: "roll_ease", per second: how fast the roll follows its offset
  float max_kick = 40.0f;       // content: "max_kick", the largest stunY kept (a runaway kick is clipped)
  bool mouse_look = false;      // content: "mouse_look": the mouse turns the view too (desktop runs)
  float mouse_degrees = 2.0f;   // content: "mouse_degrees", degrees per unit of the mouse axes
  float mouse_limit = 25.0f;    // content: "mouse_limit", degrees the mouse may add either way

  // [driven by the game] Written every frame or at a shot; read back by dumps and tests.
  float stunY = 0.0f;               // recoil kick; loses a twentieth of itself each frame
  bool noise = false;               // hand sway on
  float sensitivity_x_mult = 1.0f;  // scales the mouse look's yaw
  float sensitivity_y_mult = 1.0f;  // scales the mouse look's pitch
  vec3 roll_offset{0.0f};           // degrees (x pitch, y yaw, z roll) the view leans to; fades like the kick
  float breath_hold = 1.0f;         // breath target: 1 normal sway, 0 a held breath, 2 panting

  // [read back] What the motor measured in its last after-frame step.
  float breath() const { return breath_; }          // the sway multiplier as it follows breath_hold
  vec3 roll() const { return roll_; }               // the lean applied now, degrees
  float move_speed() const { return move_speed_; }  // units per second the object moved
  // Degrees the object's world view turned since the previous step: x pitch, y yaw.
  vec2 rotation_difference() const { return rotation_difference_; }
  // The direction of that movement in the object's own frame (unit, or zero when still).
  vec3 movement_direction() const { return movement_direction_; }

  // Hides (or shows again) every renderer under `model_root`. Only a change walks the models;
  // a renderer switched off by someone else before the hide stays off after the show.
  void hide_model(bool hidden);
  bool model_hidden() const { return hidden_; }

  void on_start() override;
  void on_late_update() override;
  void on_disable() override;

 private:
  friend void motor::register_types();
  void measure(float dt);
  void apply_offsets(float dt);

  float breath_ = 1.0f;
  vec3 roll_{0.0f};
  vec2 mouse_{0.0f};
  float move_speed_ = 0.0f;
  vec2 rotation_difference_{0.0f};
  vec3 movement_direction_{0.0f};
  vec3 last_position_{0.0f};
  vec3 last_angles_{0.0f};
  bool measured_ = false;
  bool hidden_ = false;
  std::vector<ref<renderer>> hidden_renderers_;
};

}  // namespace km
