#include "killcam/go_back_to_player.h"

#include "killcam/golden_effect_controller.h"
#include "killcam/lookups.h"
#include "platform/core/engine.h"
#include "sniper/gun.h"

namespace kestrelmoor {

namespace {

using km::eng;

constexpr float return_settle_speed = 10.0f;  // units per game second
constexpr float settle_turn = 10.0f;          // slerp rate per game second
constexpr float settled_within = 1.0f;
constexpr float home_within = 5.0f;

}  // namespace

void goBack_to_player::on_start() {
  if (!player_trans) player_trans = km::ref<km::game_object>(eng().find_with_tag(tags::player));
}

void goBack_to_player::zoom_pressed() const {
  if (km::game_object* p = player_trans.get()) p->send_message("zoom_pressed");
}

void goBack_to_player::start_backing(km::game_object* target_to_look) {
  if (!player_trans) player_trans = km::ref<km::game_object>(eng().find_with_tag(tags::player));
  if (Gun::Zooming) zoom_pressed();
  target_obj = km::ref<km::game_object>(target_to_look);
  backing_ = true;
  start_lerp = true;
  eng().set_time_scale(0.5f);
  // A settle point that rides under the camera moves with it and is never reached: it stays
  // where it is in the world while the camera goes there.
  if (km::game_object* settle = lerp_pos.get(); settle != nullptr && settle->tf().is_child_of(tf()))
    settle->tf().set_parent(nullptr, true);
}

void goBack_to_player::on_update() {
  if (finished_) return;
  if (start_lerp) settle_step();
  if (start_going_back) return_step();
}

void goBack_to_player::settle_step() {
  const float dt = eng().time().delta_time;
  km::game_object* settle = lerp_pos.get();
  if (settle != nullptr) {
    tf().set_position(km::move_towards(tf().position(), settle->tf().position(), return_settle_speed * dt));
    tf().set_rotation(km::slerp(tf().rotation(), settle->tf().rotation(), settle_turn * dt));
  }
  // Without a settle point there is nothing to wait for: the camera holds where it is.
  if (settle == nullptr || km::distance(tf().position(), settle->tf().position()) < settled_within) {
    start_lerp = false;
    start_routine(hold_then_go_back());
  }
}

km::routine goBack_to_player::hold_then_go_back() {
  co_await km::wait_seconds{1.5f};
  start_going_back = true;
}

void goBack_to_player::return_step() {
  km::game_object* player = player_trans.get();
  if (player == nullptr) {
    // No player to fly back to: end here rather than hold the game.
    start_going_back = false;
    finish_the_camera();
    return;
  }
  if (km::game_object* target = target_obj.get()) tf().look_at(target->tf().position());
  const float dt = eng().time().delta_time;
  tf().set_position(km::move_towards(tf().position(), player->tf().position(), speed * dt));
  if (km::distance(tf().position(), player->tf().position()) < home_within) {
    if (km::game_object* settle = lerp_pos.get()) settle->tf().set_parent(&tf(), true);
    start_going_back = false;
    finish_the_camera();
  }
}

void goBack_to_player::finish_the_camera() {
  if (finished_) return;
  finished_ = true;
  if (!Gun::Zooming) zoom_pressed();
  eng().set_time_scale(1.0f);
  golden_effect_controller::is_golden_bullet = false;
  eng().destroy(owner());
}

void goBack_to_player::on_destroy() {
  // Removed on its way home (the level was left): the kill cam still ends.
  if (!backing_ || finished_) return;
  finished_ = true;
  eng().set_time_scale(1.0f);
  golden_effect_controller::is_golden_bullet = false;
}

}  // namespace kestrelmoor
