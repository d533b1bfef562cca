#include "sniper/mouse_look.h"

#include <algorithm>
#include <cmath>

#include "frontend/settings_comfort.h"
#include "level/array_start_pos.h"
#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "sniper/gun.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

float MouseLook::sensitivity = 1.0f;

namespace {

using km::eng;

// Limits may come in either order (a level record's default is written minimum first); a
// range given backwards is the same range.
float clamp_between(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

}  // namespace

void MouseLook::register_statics() { km::static_fields::instance().add("MouseLook.sensitivity", &sensitivity); }

void MouseLook::on_create() {
  is_flag_ignore_limit = false;
  start_x_rot_value = 35.0f;
}

void MouseLook::on_start() {
  const array_start_pos* record = nullptr;
  if (km::game_object* env = eng().find_with_tag(tags::env)) record = env->get_component<array_start_pos>();
  if (record != nullptr) {
    x_max_limit = record->rot_x_limits.x;
    x_min_limit = record->rot_x_limits.y;
    start_x_rot_value = record->rot_x_limits.z;
  } else {
    x_min_limit = minimumX;
    x_max_limit = maximumX;
  }
  y_min_limit = minimumY;
  y_max_limit = maximumY;
  minimumX = -360.0f;
  maximumX = 360.0f;
  minimumY = -40.0f;
  maximumY = 40.0f;

  gui_script = km::ref<InGameGUI>(find_hud(eng()));
  const int settle = axes == RotationAxes::MouseXAndY ? 4 : 1;
  for (int i = 0; i < settle; ++i) {
    look_step(true);
    turn_toward_rotation(9.0f * eng().time().delta_time);
  }
}

void MouseLook::sensitivity_and_tremor() {
  km::camera* main = km::camera::main();
  const float fov = main != nullptr ? main->field_of_view() : 60.0f;
  sensitivityX = sensitivityY = fov / 600.0f;
  const float scale = eng().time().time_scale;
  const auto t = static_cast<float>(eng().time().time);
  const auto r = static_cast<float>(eng().random().range(-10, 10));
  const auto r2 = static_cast<float>(eng().random().range(-10, 10));
  noisedeltaX += scale * (noiseX * std::cos(t) * r / 5.0f - noisedeltaX) / 100.0f;
  noisedeltaY += scale * (noiseY * std::sin(t) * r2 / 5.0f - noisedeltaY) / 100.0f;
}

void MouseLook::look_step(bool with_sensitivity_and_tremor) {
  if (with_sensitivity_and_tremor) sensitivity_and_tremor();
  const float scale = eng().time().time_scale;
  rotationX += scale * (rotationXtemp - rotationX) / 3.0f;
  rotationY += scale * (rotationYtemp - rotationY) / 3.0f;
  rotationY = clamp_between(rotationY, minimumY, maximumY);
  rotationX = clamp_between(rotationX, minimumX, maximumX);
}

// The swing and the drag turn the view in the same frame, the pivot's own: a rig placed with a
// turn of its own ends the swing exactly where the drag takes over.
void MouseLook::turn_toward_rotation(float factor) {
  tf().set_local_rotation(km::slerp(tf().local_rotation(), km::euler(-rotationY, rotationX, 0.0f), factor));
}

void MouseLook::on_late_update() {
  InGameGUI* gui = gui_script.get();
  if (gui == nullptr || gui->Mode != 0) return;
  const float dt = eng().time().delta_time;

  if (!is_flag_ignore_limit) {
    rotationXtemp = km::move_towards(rotationXtemp, start_x_rot_value, 300.0f * dt);
    look_step(false);
    turn_toward_rotation(20.0f * dt);
    if (rotationXtemp == start_x_rot_value) {
      is_flag_ignore_limit = true;
      minimumX = x_min_limit;
      maximumX = x_max_limit;
      minimumY = y_min_limit;
      maximumY = y_max_limit;
    }
    return;
  }

  turned_ = false;
  if (km::service<km::platform_info>()->is_mobile()) touch_step();
  look_input_step();
  rotationXtemp = clamp_between(rotationXtemp, x_min_limit, x_max_limit);
  rotationYtemp = clamp_between(rotationYtemp, y_min_limit, y_max_limit);
  // The view goes on easing to where it was asked to look when no finger moves this frame:
  // otherwise it would stop short of the heading when the swing ends, and wherever it was
  // when a finger pauses, and jump on the next drag.
  if (!turned_) {
    look_step(false);
    turn_toward_rotation(9.0f * dt);
  }
}

void MouseLook::touch_step() {
  const km::input::input_system* inp = km::service<km::input::input_system>();
  if (!inp) return;
  const km::input::input_system& in = *inp;
  if (in.touch_count() == 0) {
    slider_finger_id = -1;
    return;
  }
  const auto right_edge = static_cast<float>(km::service<km::platform_info>()->screen_width);
  for (const km::input::touch& t : in.touches()) {
    if (t.finger_id == slider_finger_id_not_move) continue;
    switch (t.phase) {
      case km::input::touch_phase::began:
        if (slider_finger_id == -1 && t.position.x < right_edge) slider_finger_id = t.finger_id;
        break;
      case km::input::touch_phase::moved:
        if (t.finger_id != slider_finger_id || axes != RotationAxes::MouseXAndY) break;
        drag(t.delta_position);
        break;
      case km::input::touch_phase::ended:
      case km::input::touch_phase::cancelled:
        if (t.finger_id == slider_finger_id) slider_finger_id = -1;
        break;
      default:
        break;
    }
  }
}

// One drag's worth of turning: a finger's movement, or the look the desktop controls asked for.
void MouseLook::drag(km::vec2 pixels) {
  const km::vec2 d = kestrelmoor::comfort::shape_look(pixels, Gun::IndexZoom);
  sensitivity_and_tremor();
  rotationXtemp += d.x * sensitivityX * sensitivity + noisedeltaX;
  rotationYtemp += d.y * sensitivityY * sensitivity + noisedeltaY;
  look_step(false);
  turn_toward_rotation(9.0f * eng().time().delta_time);
  turned_ = true;
}

void MouseLook::look_input_step() {
  const km::input::input_system* in = km::service<km::input::input_system>();
  if (!in || axes != RotationAxes::MouseXAndY) return;
  const km::vec2 look = in->look_delta();
  if (look != km::vec2(0.0f)) drag(look);
}

void MouseLook::do_not_move(int id) {
  slider_finger_id_not_move = id;
  // The finger may have claimed the look in the frame it landed, before the control said so.
  if (slider_finger_id == id) slider_finger_id = -1;
}

void MouseLook::now_move() { slider_finger_id_not_move = -1; }

}  // namespace kestrelmoor
