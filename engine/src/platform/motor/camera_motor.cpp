#include "platform/motor/camera_motor.h"
#include "platform/core/service.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registration_table.h"
#include "platform/input/input.h"
#include "platform/render/mesh_renderer.h"

namespace km {

namespace {

// A smooth wander in [-1, 1]: three sines whose periods never line up, so the sway does not
// repeat visibly. Deterministic in game time, which keeps headless runs reproducible.
float wander(double t, float phase) {
  const double a = std::sin(t * 1.00 + phase);
  const double b = std::sin(t * 2.31 + phase * 1.7) * 0.5;
  const double c = std::sin(t * 0.53 + phase * 0.3) * 0.35;
  return static_cast<float>((a + b + c) / 1.85);
}

// What fades "by a twentieth per frame" keeps nineteen twentieths; tiny leftovers become 0 so a
// settled view is exactly at rest.
float fade(float v) {
  v -= v / 20.0f;
  return std::fabs(v) < 1e-4f ? 0.0f : v;
}

}  // namespace

void camera_motor::on_start() {
  last_position_ = tf().position();
  last_angles_ = tf().parent() != nullptr ? tf().parent()->euler_angles() : vec3(0.0f);
  measured_ = false;
}

void camera_motor::on_disable() {
  // A disabled motor leaves a view at rest, not frozen mid-kick.
  tf().set_local_rotation(identity());
}

void camera_motor::hide_model(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    hidden_renderers_.clear();
    game_object* root = model_root.get();
    if (root == nullptr) return;
    for (renderer* r : root->get_components_in_children<renderer>(true)) {
      if (!r->enabled()) continue;
      r->set_enabled(false);
      hidden_renderers_.emplace_back(r);
    }
    return;
  }
  for (const ref<renderer>& r : hidden_renderers_)
    if (renderer* live = r.get()) live->set_enabled(true);
  hidden_renderers_.clear();
}

void camera_motor::on_late_update() {
  const float dt = eng().time().delta_time;
  measure(dt);
  apply_offsets(dt);
}

// Movement and turning are measured on the pivot above the camera (the look), not on the
// camera itself, whose own rotation is the motor's offsets.
void camera_motor::measure(float dt) {
  const vec3 here = tf().position();
  const vec3 angles = tf().parent() != nullptr ? tf().parent()->euler_angles() : vec3(0.0f);
  if (!measured_) {
    last_position_ = here;
    last_angles_ = angles;
    measured_ = true;
  }
  const vec3 moved = here - last_position_;
  move_speed_ = dt > 0.0f ? magnitude(moved) / dt : 0.0f;
  const float dist = magnitude(moved);
  movement_direction_ = dist > 1e-5f ? tf().inverse_transform_direction(moved / dist) : vec3(0.0f);
  rotation_difference_ = vec2(delta_angle(last_angles_.x, angles.x), delta_angle(last_angles_.y, angles.y));
  last_position_ = here;
  last_angles_ = angles;
}

void camera_motor::apply_offsets(float dt) {
  if (!std::isfinite(stunY)) stunY = 0.0f;
  stunY = std::clamp(stunY, -max_kick, max_kick);
  const float kick = stunY * kick_degrees;
  stunY = fade(stunY);

  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(roll_offset[i])) roll_offset[i] = 0.0f;
    roll_[i] = lerp(roll_[i], roll_offset[i], roll_ease * dt);
    roll_offset[i] = fade(roll_offset[i]);
  }

  if (!std::isfinite(breath_hold)) breath_hold = 1.0f;
  breath_ = move_towards(breath_, breath_hold, breath_rate * dt);

  float sway_x = 0.0f;
  float sway_y = 0.0f;
  if (noise) {
    const double t = eng().time().time * noise_speed * 6.283185307;
    sway_x = wander(t, 0.0f) * noise_degrees * breath_;
    sway_y = wander(t, 2.1f) * noise_degrees * breath_;
  }

  if (const input::input_system* inp = service<input::input_system>(); mouse_look && inp) {
    const input::input_system& in = *inp;
    mouse_.x =
        std::clamp(mouse_.x + in.get_axis("Mouse X") * mouse_degrees * sensitivity_x_mult, -mouse_limit, mouse_limit);
    mouse_.y =
        std::clamp(mouse_.y + in.get_axis("Mouse Y") * mouse_degrees * sensitivity_y_mult, -mouse_limit, mouse_limit);
  }

  // Pitch up is a negative x angle (left-handed, +X right).
  tf().set_local_rotation(euler(-kick - mouse_.y + sway_y + roll_.x, mouse_.x + sway_x + roll_.y, roll_.z));
}

namespace motor {

static constinit registration_table types_table;

void register_types() {
  registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  using M = camera_motor;
  type_builder<M>()
      .field<&M::model_root>("model_root")
      .field<&M::kick_degrees>("kick_degrees")
      .field<&M::noise_degrees>("noise_degrees")
      .field<&M::noise_speed>("noise_speed")
      .field<&M::breath_rate>("breath_rate")
      .field<&M::roll_ease>("roll_ease")
      .field<&M::max_kick>("max_kick")
      .field<&M::mouse_look>("mouse_look")
      .field<&M::mouse_degrees>("mouse_degrees")
      .field<&M::mouse_limit>("mouse_limit")
      .internal<&M::stunY>("stunY")
      .internal<&M::noise>("noise")
      .internal<&M::sensitivity_x_mult>("sensitivity_x_mult")
      .internal<&M::sensitivity_y_mult>("sensitivity_y_mult")
      .internal<&M::roll_offset>("roll_offset")
      .internal<&M::breath_hold>("breath_hold")
      .internal<&M::hidden_>("model_hidden");
}

void unregister_types() { types_table.unregister_types(); }

}  // namespace motor

}  // namespace km
