/*
 * Steers a test camera from polled input. on_start records the starting angles and the three
 * authored speeds, then on_update runs keys_step, look_step and walk_step in that order, so a
 * speed changed by the aim button already counts in the same frame's look and walk. Animator flags
 * raised by a key are lowered again by delayed invoke calls, which name the clear and
 * depth-of-field methods as text. Without an input system the three steps do nothing.
 */
#include "sniper/camera_move_controller.h"

#include "platform/animation/animation.h"
#include "platform/content/content_system.h"
#include "platform/content/prefab.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace kestrelmoor {

namespace {

using km::eng;

// The test bullet's resource ("Bullet/Bullet") among the templates.
constexpr std::string_view bullet_template = "templates/Bullet/Bullet.json";

km::input::input_system* input() { return km::service<km::input::input_system>(); }

}  // namespace

void CameraMoveController::on_create() { stop = true; }

void CameraMoveController::on_start() {
  if (km::input::input_system* in = input()) {
    in->set_cursor_visible(false);
    in->set_cursor_lock(km::input::cursor_lock::locked);
  }
  const km::camera* main = km::camera::main();
  // Despite the names, yaw is the tilt about x and pitch the turn about y, as look_step's
  // set_euler_angles call shows.
  yaw = main != nullptr ? main->tf().euler_angles().x : 0.0f;
  pitch = tf().euler_angles().y;
  latestyaw = yaw;
  saved_speed = speed;
  saved_speedH = speedH;
  saved_speedV = speedV;
  if (km::game_object* rif = eng().find_by_name("Rif"))
    rif_ = km::ref<km::animator>(rif->get_component<km::animator>());
  eng().set_time_scale(1.0f);
  eng().time().fixed_delta_time = 0.03f * eng().time().time_scale;
  eng().time().maximum_delta_time = 0.03f;
}

km::animator* CameraMoveController::rifle_animator() const { return rif_.get(); }

void CameraMoveController::set_flag(const km::ref<km::game_object>& o, std::string_view flag, bool on) const {
  if (km::game_object* g = o.get())
    if (auto* a = g->get_component<km::animator>()) a->set_bool(flag, on);
}

void CameraMoveController::on_update() {
  keys_step();
  look_step();
  walk_step();
}

void CameraMoveController::keys_step() {
  km::input::input_system* in = input();
  if (in == nullptr) return;
  km::animator* rif = rifle_animator();
  if (in->get_key_down("left shift") && rif != nullptr) rif->set_enabled(false);
  if (in->get_key_up("left shift") && rif != nullptr) rif->set_enabled(true);
  if (in->get_key_up("r")) {
    if (rif != nullptr) rif->set_bool("play", true);
    set_flag(RechargeTube, "play", true);
    set_flag(RightShoulder, "play", true);
    // The flag stays up for 0.1 so that the animators can react to it, then clear_play lowers it
    // on the same three.
    invoke("clear_play", 0.1f);
  }
  if (in->get_key("q")) {
    if (km::content::scene_loader* loader = km::service<km::content::scene_loader>()) loader->load("SniperView");
  }
  if (in->get_key_up("t")) {
    km::game_object* bullets = eng().find_by_name("Bullets");
    km::game_object* environment = eng().find_by_name("Environment");
    if (bullets != nullptr) {
      if (environment != nullptr) bullets->tf().set_parent(&environment->tf(), true);
      for (auto* body : bullets->get_components_in_children<km::physics::rigid_body>(true)) {
        body->set_is_kinematic(false);
        body->set_use_gravity(true);
      }
    }
    set_flag(RightShoulder, "bullets", true);
    invoke("clear_bullets", 0.1f);
  }
  // One test bullet at a time: the spawned object is named "Bullet" below, and while an object of
  // that name exists the button spawns nothing.
  if (in->get_mouse_button_down(0) && eng().find_by_name("Bullet") == nullptr) {
    km::content::content_system* cs = km::service<km::content::content_system>();
    km::game_object* at = spawner.get();
    if (cs != nullptr && at != nullptr) {
      km::content::error_list errors;
      auto bullet = cs->load_as<km::prefab>(bullet_template, errors);
      if (km::game_object* b = bullet ? km::instantiate(bullet, at->tf().position(), at->tf().rotation()) : nullptr)
        b->set_name("Bullet");
      else
        km::log::info("CameraMoveController: the test bullet \"{}\" is not in the content", bullet_template);
    }
  }
  if (in->get_mouse_button_down(1)) {
    point = !point;
    if (rif != nullptr) rif->set_bool("point", point);
    if (point) {
      // Worked from the saved values, not the current ones, so repeated aiming cannot shrink them
      // further: with the defaults 6 / 7 is about 0.86 and 2 / 13 about 0.15.
      speed = saved_speed / 7.0f;
      speedH = saved_speedH / 13.0f;
      speedV = saved_speedV / 13.0f;
      cancel_invoke("disable_depth_of_field");
      invoke("enable_depth_of_field", 0.7f);
    } else {
      speed = saved_speed;
      speedH = saved_speedH;
      speedV = saved_speedV;
      // Without this a quick release would leave the blur on: aimed at 0 and released at 0.1,
      // disabling would come at 0.6 and the pending enabling at 0.7.
      cancel_invoke("enable_depth_of_field");
      invoke("disable_depth_of_field", 0.5f);
    }
  }
}

void CameraMoveController::look_step() {
  km::input::input_system* in = input();
  if (in == nullptr) return;
  const float mx = in->get_axis("Mouse X");
  const float my = in->get_axis("Mouse Y");
  // The view keeps its authored angles until the first mouse movement; from then on stop stays
  // false.
  if (mx != 0.0f || my != 0.0f) stop = false;
  if (stop) return;
  pitch += speedH * mx;
  yaw -= speedV * my;
  // A step that would reach 70 degrees either way is undone rather than clamped: from 69 a step of
  // 2 gives 71, and yaw goes back to 69.
  if (yaw <= -70.0f || yaw >= 70.0f)
    yaw = latestyaw;
  else
    latestyaw = yaw;
  tf().set_euler_angles(km::vec3(yaw, pitch, 0.0f));
}

void CameraMoveController::walk_step() {
  km::input::input_system* in = input();
  km::game_object* player = eng().find_by_name("Player");
  if (in == nullptr || player == nullptr) return;
  auto* body = player->get_component<km::physics::character_body>();
  if (body == nullptr) return;
  const float dt = eng().time().delta_time;
  km::vec3 motion = tf().transform_direction(km::vec3(in->get_axis("Horizontal"), 0.0f, in->get_axis("Vertical")));
  motion *= speed;
  // motion is a speed here and becomes a distance below, so gravity adds gravity * dt * dt to the
  // frame's drop: 20 at a 0.02 frame gives 0.008.
  motion.y -= gravity * dt;
  body->move(motion * dt);
}

void CameraMoveController::clear_play() {
  if (km::animator* rif = rifle_animator()) rif->set_bool("play", false);
  set_flag(RechargeTube, "play", false);
  set_flag(RightShoulder, "play", false);
}

void CameraMoveController::clear_bullets() { set_flag(RightShoulder, "bullets", false); }

void CameraMoveController::enable_depth_of_field() {
  if (km::game_object* d = depth_of_field.get()) d->set_active(true);
}

void CameraMoveController::disable_depth_of_field() {
  if (km::game_object* d = depth_of_field.get()) d->set_active(false);
}

}  // namespace kestrelmoor
