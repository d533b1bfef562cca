/*
 * Runs the golden bullet from creation to the moment its camera takes over. Creation slows time
 * and hides the scope overlay, start_moving lets the updates begin, and each update advances the
 * progress until it reaches 1 and the flight ends with or without a blow. Both endings set ended_,
 * hand the camera to goBack_to_player and restore the overlay. The x-ray variant keeps this path
 * but overrides the steps that set the time scale. The time scale is global, so the order of its
 * writes matters throughout.
 */
#include "killcam/golden_effect_controller.h"

#include <algorithm>

#include "killcam/go_back_to_player.h"
#include "killcam/lookups.h"
#include "level/lookups.h"
#include "opponents/enemy_damage.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "sniper/gun.h"

namespace kestrelmoor {

bool golden_effect_controller::is_golden_bullet = false;

namespace {

using km::eng;

constexpr std::string_view clip_name = "cam_anim1";
constexpr float lethal_damage = 10000.0f;

void set_scale(float s) { eng().set_time_scale(std::clamp(s, 0.0f, 100.0f)); }

Gun* rifle_in_hand() {
  km::game_object* g = eng().find_with_tag(tags::gun);
  return g != nullptr ? g->get_component<Gun>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ plain flight

void golden_effect_controller::on_create() {
  begin_slow_motion();
  if (km::game_object* panel = eng().find_with_tag(tags::zoom_panel)) {
    zoom_panel = km::ref<km::game_object>(panel);
    // Remembered so that the end of the flight brings back only an overlay that was up when the
    // bullet was created.
    zoom_panel_was_shown_ = panel->active_self();
    panel->set_active(false);
  }
}

void golden_effect_controller::begin_slow_motion() {
  set_scale(0.5f);
  for (km::game_object* s : eng().find_all_with_tag(tags::enemy_soldier))
    s->send_message("golden_shot_stop_navmesh_agent", {}, km::send_options::dont_require_receiver);
  is_golden_bullet = true;
}

km::animation_player* golden_effect_controller::camera_animation() const {
  const km::game_object* cam = cam_object.get();
  return cam != nullptr ? cam->get_component<km::animation_player>() : nullptr;
}

void golden_effect_controller::on_start() {
  if (km::game_object* voice = find_voice_object()) voice->send_message("play_golden_shot");
  if (km::animation_player* anim = camera_animation()) {
    // A 29 s clip gives a flight of 29 / 14.5 = 2 game seconds. A missing or zero-length clip
    // keeps the default 0.25, so advance does not divide by zero.
    if (km::animation_state* clip = anim->find_state(clip_name)) {
      // The clip is authored for the whole kill cam; the flight takes a fixed share of it.
      if (clip->length() > 0.0f) time_of_lerper = clip->length() / 14.5f;
      clip->set_speed(2.5f);
    }
  }
  if (!cam_object)
    km::log::error("{}: \"cam_object\" names no kill-cam camera; the flight ends without one", describe());
  // The path is interpolated from this point, so it has to be stored before the first advance.
  start_position = tf().position();
}

void golden_effect_controller::set_final_target(const km::vec3& point) {
  final_target = point;
  // A target at the bullet's own position gives no direction to look in, so the rotation is kept.
  if (km::distance(point, tf().position()) > 0.0f) tf().look_at(point);
}

void golden_effect_controller::set_final_gb(km::game_object* hit) {
  if (hit != nullptr) final_gb = km::ref<km::game_object>(hit);
}

void golden_effect_controller::start_moving() {
  start_movement = true;
  start_moving_time();
  if (km::animation_player* anim = camera_animation()) {
    if (anim->find_state(clip_name) != nullptr) anim->cross_fade(clip_name, 0.01f);
  }
}

void golden_effect_controller::start_moving_time() {
  owner().send_message("fade_out");
  set_scale(0.5f);
}

void golden_effect_controller::on_update() {
  // The flight waits for start_moving, holds while the game is stopped at time scale 0, and does
  // nothing more once it has ended.
  if (ended_ || !start_movement || eng().time().time_scale <= 0.0f) return;
  fly();
}

void golden_effect_controller::advance() {
  const float dt = eng().time().delta_time;
  // With time_of_lerper at 0.25, a frame of 0.05 game seconds adds 0.2, so five such frames
  // complete the flight.
  speed_lerper += dt / time_of_lerper;
  // Moves toward 0.1 from either side: a scale of 0.5 needs 0.8 game seconds to come down, while a
  // lower one set by an x-ray stage creeps up again.
  set_scale(km::move_towards(eng().time().time_scale, 0.1f, 0.5f * dt));
  // Progress can pass 1 on the last frame; the clamp keeps the bullet from overshooting the hit
  // point.
  tf().set_position(start_position + (final_target - start_position) * km::clamp01(speed_lerper));
}

void golden_effect_controller::fly() {
  advance();
  if (speed_lerper < 1.0f) return;
  if (final_gb)
    impact();
  else
    end_without_target();
}

void golden_effect_controller::impact() {
  // From here on_destroy returns at once, so removing the bullet does not end the slow motion and
  // the flag that the camera now holds.
  ended_ = true;
  if (km::game_object* hit = final_gb.get(); hit != nullptr && hit->compare_tag(tags::enemy_soldier))
    hit->send_message("damage_is", lethal_damage);
  // Comes before the hand-over because start_backing sets 0.5 for the camera's return; written
  // afterwards, this 1 could overwrite it.
  set_scale(1.0f);
  hit_sound_and_headshot(true);
  hand_over_camera();
  show_scope_overlay_again();
  eng().destroy(owner());
}

void golden_effect_controller::hit_sound_and_headshot(bool headshot) {
  // The rifle deferred the badge of a head shot on the last soldier to this moment.
  if (headshot) {
    if (Gun* gun = rifle_in_hand()) gun->do_headshot_things();
  }
  owner().send_message("play_hit_sound", {}, km::send_options::dont_require_receiver);
}

void golden_effect_controller::end_without_target() {
  ended_ = true;
  km::log::info("{}: the kill cam's target is gone; the camera returns without a hit", describe());
  set_scale(1.0f);
  hand_over_camera();
  show_scope_overlay_again();
  eng().destroy(owner());
}

void golden_effect_controller::hand_over_camera() {
  km::game_object* cam = cam_object.get();
  goBack_to_player* back = cam != nullptr ? cam->get_component<goBack_to_player>() : nullptr;
  // A camera object may exist here without the component, which is why it is removed separately
  // below.
  if (back == nullptr) {
    // Nothing would ever bring the view back and give the flag up: do it here.
    release_flag();
    set_scale(1.0f);
    if (cam != nullptr) eng().destroy(*cam);
    return;
  }
  before_hand_over();
  // The camera must leave the bullet before the bullet is destroyed, or it would be destroyed
  // along with its parent.
  cam->tf().set_parent(nullptr, true);
  // A clip still playing could go on driving the camera's pose against the movement home.
  if (km::animation_player* anim = cam->get_component<km::animation_player>()) anim->stop();
  cam->send_message("start_backing", km::ref<km::game_object>(&owner()));
}

// Shared ending code calls this instead of clearing the flag itself, so that the x-ray variant can
// leave the flag alone.
void golden_effect_controller::release_flag() { is_golden_bullet = false; }

void golden_effect_controller::show_scope_overlay_again() {
  if (zoom_panel_was_shown_) show(zoom_panel, true);
}

void golden_effect_controller::on_destroy() {
  if (ended_) return;
  // Removed before the flight ended (the level was left): the camera goes with the bullet, so
  // nothing else would give the slow motion and the flag back.
  ended_ = true;
  release_flag();
  set_scale(1.0f);
  show_scope_overlay_again();
}

// ------------------------------------------------------------------ x-ray flight

void golden_effect_controller_xray::begin_slow_motion() {
  // Neither stops the soldiers' agents nor raises the flag, unlike the plain version; time at
  // 0.005 is nearly still.
  set_scale(0.005f);
  if (km::game_object* last = eng().find_with_tag(tags::enemy_soldier)) {
    soldier = km::ref<km::game_object>(last);
    // An unknown layer name gives a negative number, and layer 0 is used instead.
    const int default_layer = km::layers::name_to_layer(layer_names::default_layer);
    for (km::physics::collider* c : last->get_components_in_children<km::physics::collider>(true))
      c->owner().set_layer(default_layer < 0 ? 0 : default_layer);
  }
  show_xray(false);
}

void golden_effect_controller_xray::show_xray(bool on) {
  if (km::game_object* cam = cam_object.get()) {
    // This flips the layer whatever `on` says, so calls must alternate. Starting from a camera
    // that draws the bones, creation hides them, the 0.95 stage shows them and the end hides them
    // again; one extra call would invert the rest.
    if (auto* view = cam->get_component<km::camera>()) view->toggle_layer(layer_names::skeleton);
  }
  show(xray_mesh, on);
}

// Leaves the time scale alone, so the flight starts from the 0.005 set at creation.
void golden_effect_controller_xray::start_moving_time() {
  owner().send_message("fade_out", {}, km::send_options::dont_require_receiver);
}

void golden_effect_controller_xray::fly() {
  if (initial_point) {
    const float s = eng().time().time_scale + eng().time().delta_time;
    if (s >= 5.0f) {
      set_scale(5.0f);
      initial_point = false;
    } else {
      set_scale(s);
    }
  }
  // Runs before the stages so that a stage's scale is the last one written in its frame; on later
  // frames advance pulls it toward 0.1 again.
  advance();
  if (!first_point && speed_lerper >= 0.85f) {
    first_point = true;
    set_scale(0.02f);
  }
  // The stages are separate tests, not alternatives: a frame that jumps from 0.80 to 0.96 runs
  // both this one and the one before, and ends at 0.01.
  if (!second_point && speed_lerper >= 0.95f) {
    second_point = true;
    set_scale(0.01f);
    show_xray(true);
  }
  if (!third_point && speed_lerper >= 0.999f) {
    third_point = true;
    set_scale(0.001f);
    if (blood) km::instantiate(blood, tf().position(), km::identity());
    if (km::game_object* s = soldier.get()) {
      if (auto* health = s->get_component<enemy_damage>()) {
        if (km::animator* a = health->anim_controller.get()) a->speed = 1.0f;
      }
    }
  }
  if (speed_lerper < 1.0f) return;
  if (!final_point && final_gb) {
    final_point = true;
    show_xray(false);
    impact();
  } else if (!final_point) {
    final_point = true;
    show_xray(false);
    end_without_target();
  }
}

void golden_effect_controller_xray::impact() {
  ended_ = true;
  if (km::game_object* hit = final_gb.get(); hit != nullptr && hit->compare_tag(tags::enemy_soldier))
    hit->send_message("damage_is", lethal_damage);
  hit_sound_and_headshot(true);
  hand_over_camera();
  show_scope_overlay_again();
  // The time scale is the camera's now; the bullet lingers a moment of real time.
  start_routine(remove_after_real_seconds(0.25f));
}

km::routine golden_effect_controller_xray::remove_after_real_seconds(float seconds) {
  co_await km::wait_real_seconds{seconds};
  eng().destroy(owner());
}

// Detaches the settle point whatever its parent is, while start_backing does so only if it rides
// under the camera. One attached to the bullet would otherwise be removed with it.
void golden_effect_controller_xray::before_hand_over() {
  km::game_object* cam = cam_object.get();
  if (auto* back = cam != nullptr ? cam->get_component<goBack_to_player>() : nullptr) {
    if (km::game_object* settle = back->lerp_pos.get()) settle->tf().set_parent(nullptr, true);
  }
}

// The x-ray bullet never raises the flag, so it has none to give back.
void golden_effect_controller_xray::release_flag() {}

// ------------------------------------------------------------------ level start

void golden_bullet_setter::on_start() { golden_effect_controller::is_golden_bullet = false; }

}  // namespace kestrelmoor
