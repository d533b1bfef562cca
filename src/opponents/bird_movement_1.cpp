/*
 * Flies a bird between random way points, lets it dive at the player and plays out the kill. Flags
 * choose the phase on_update runs: is_moving for flight, attack_mode for the dive set off by
 * start_shooting, kill_the_player for the kill. The dive only messages the stage object; the kill
 * waits for a call to start_killing_player. Flight and dive share frame_counter.
 */
#include "opponents/bird_movement_1.h"

#include "level/array_start_pos.h"
#include "level/lookups.h"
#include "opponents/enemy_effect_controller.h"
#include "opponents/kill_cam_flag.h"
#include "opponents/lookups.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kestrelmoor {

namespace {
constexpr int bird_check_every = 5;      // frames
constexpr float next_point_near = 3.3f;  // metres from a way point where the bird picks the next
constexpr float effect_near = 2.0f;      // metres from the dive target where the slow motion starts
constexpr float dive_done = 0.5f;        // metres
constexpr float kill_clip_pace = 1.5f;   // the kill clip plays this much faster than authored
constexpr float fade = 0.01f;            // seconds of every cross-fade
}  // namespace

void bird_movement_1::on_start() {
  km::engine& e = km::eng();
  // The kill move lasts as long as its clip at the faster pace: a clip of 3 seconds gives 2.
  // Without the clip kill_duration keeps its earlier value.
  if (km::animation_player* a = anim.get())
    if (const std::string* n = entry_name(kill_entry))
      if (const km::animation_state* s = a->find_state(*n)) kill_duration = s->length() / kill_clip_pace;
  player = e.find_with_tag(tags::player);
  const km::game_object* env = e.find_with_tag(tags::env);
  const auto* record = env != nullptr ? env->get_component<array_start_pos>() : nullptr;
  if (record != nullptr) {
    speed = e.random().range(record->speed_of_bird.x, record->speed_of_bird.y);
    chasing_speed = record->speed_of_chasing;
  } else {
    km::log::info("Bird_Movement_1 ::: Not able to get env");
  }
  // Has to come before next_pt, which draws from the list filled here.
  get_trans_container();
  next_pt();
}

void bird_movement_1::get_trans_container() {
  way_points.clear();
  km::game_object* container = km::eng().find_with_tag(tags::bird_moving_container);
  if (container == nullptr) {
    km::log::info("Birds Flying Container Could not found");
    return;
  }
  // The container first, then every descendant depth first.
  std::vector<km::game_object*> todo{container};
  while (!todo.empty()) {
    km::game_object* o = todo.back();
    todo.pop_back();
    way_points.emplace_back(o);
    // Pushed last to first, so that the first child is popped next. The container thus stays at
    // index 0, which next_pt relies on.
    for (std::size_t i = o->tf().child_count(); i-- > 0;) todo.push_back(&o->tf().child(i)->owner());
  }
}

void bird_movement_1::next_pt() {
  const int n = static_cast<int>(way_points.size());
  if (n == 0) return;  // nowhere to fly: the bird hovers where it is
  km::engine& e = km::eng();
  int i = 0;
  // Index 0, the container, is left out of the draw: four entries give 1, 2 or 3, drawn again
  // while it equals the current one. Two candidates at least are needed for the loop to end. With
  // the container alone, i stays 0 and the bird heads for the container itself.
  if (n - 1 >= 2) {
    do {
      i = e.random().range(1, n);
    } while (i == current_index);
  } else if (n == 2) {
    // One point below the container: no other point to change to. The content check refuses
    // such a bird; should one still play, it keeps that point instead of drawing for ever.
    i = 1;
  }
  current_index = i;
  if (const km::game_object* p = way_points[static_cast<std::size_t>(i)].get()) current_target = p->tf().position();
  is_moving = true;
  animation_number = flying_entry;
}

void bird_movement_1::on_update() {
  // While the kill camera runs, the bird neither moves nor counts frames, and its animation is
  // held too.
  if (kill_cam_running()) {
    hold_animation(true);
    return;
  }
  hold_animation(false);
  const float dt = km::eng().time().delta_time;
  if (is_moving) fly(dt);
  if (attack_mode) dive();
  animate();
  if (kill_the_player) kill(dt);
}

void bird_movement_1::fly(float dt) {
  const km::vec3 to = current_target - tf().position();
  if (km::magnitude(to) > 0.0f)
    tf().set_rotation(km::slerp(tf().rotation(), km::look_rotation(to, km::vec3(0, 1, 0)), dt * damping));
  // Moves along its own forward axis, not straight at the point, so the gradual turn above bends
  // the path into a curve.
  tf().set_position(tf().position() + tf().forward() * (speed * dt));
  // Every fifth frame being within 3.3 metres is enough to change points; on the four frames
  // between, only an exact hit counts.
  const bool counted = ++frame_counter >= bird_check_every;
  if (counted) frame_counter = 0;
  // After the kill no new point is picked here; animate picks one when the after-kill clip has
  // ended.
  if (player_killed) return;
  if (counted ? km::distance(tf().position(), current_target) < next_point_near : tf().position() == current_target)
    next_pt();
}

void bird_movement_1::dive() {
  km::engine& e = km::eng();
  tf().look_at(final_target);
  tf().set_position(km::move_towards(tf().position(), final_target, chasing_speed * e.time().delta_time));
  // The bird moves every frame, but the distance is tested only on every fifth.
  if (++frame_counter < bird_check_every) return;
  frame_counter = 0;
  const float d = km::distance(tf().position(), final_target);
  km::game_object* stager = e.find_with_tag(tags::enemy_effect_controller);
  const km::message_arg me{km::ref<km::component>(anim.get())};
  // Sent once per bird. If the first near test already finds it at 0.4 metres, the block below
  // sends the message again in the same frame.
  if (d < effect_near && !is_effect_called) {
    is_effect_called = true;
    if (stager != nullptr) stager->send_message("start_the_effect", me);
  }
  if (d < dive_done) {
    attack_mode = false;
    if (stager != nullptr) stager->send_message("start_the_effect", me);
  }
}

void bird_movement_1::animate() {
  km::animation_player* a = anim.get();
  const std::string* name = entry_name(animation_number);
  // Past this line the wanted clip is not playing: it has either ended or not begun.
  if (a == nullptr || name == nullptr || a->is_playing(*name)) return;
  if (animation_number == after_kill_entry) next_pt();
  // The name is looked up again because next_pt may just have switched the entry to flying.
  if (const std::string* now = entry_name(animation_number)) a->cross_fade(*now, fade);
}

void bird_movement_1::kill(float dt) {
  killing_progress += dt / kill_duration;
  // Progress is clamped so that a long last frame cannot carry the bird past its target. With a
  // kill_duration of 2, a frame of 0.1 seconds adds 0.05.
  tf().set_position(km::lerp(kill_start_position, final_target, km::clamp(killing_progress, 0.0f, 1.0f)));
  if (killing_progress < 1.0f) return;
  // on_destroy reads this flag too: once the kill is done, it no longer ends the effect.
  player_killed = true;
  kill_the_player = false;
  animation_number = after_kill_entry;
  if (km::animation_player* a = anim.get()) {
    a->stop();
    if (const std::string* n = entry_name(after_kill_entry)) a->cross_fade(*n, fade);
  }
  km::engine& e = km::eng();
  e.set_time_scale(1.0f);
  if (km::game_object* p = player.get()) p->send_message("kill_the_player");
}

void bird_movement_1::on_destroy() {
  // Shot (or removed) after its attack slowed the game and before it killed: the stage lets go.
  if (!is_effect_called || player_killed) return;
  if (km::game_object* stager = km::eng().find_with_tag(tags::enemy_effect_controller))
    if (auto* effect = stager->get_component<enemy_effect_controller>()) effect->end_the_effect();
}

void bird_movement_1::start_shooting() {
  // A second call during a dive is ignored, so the target stays as first taken.
  if (attack_mode) return;
  is_moving = false;
  attack_mode = true;
  animation_number = diving_entry;
  // The position is copied once, so the dive goes to where the camera was at this moment, even if
  // it moves on. The player's position serves when there is no camera.
  if (const km::game_object* cam = km::eng().find_with_tag(tags::main_camera))
    final_target = cam->tf().position();
  else if (const km::game_object* p = player.get())
    final_target = p->tf().position();
}

void bird_movement_1::start_killing_player() {
  kill_the_player = true;
  kill_start_position = tf().position();
  // With the old clip stopped, the next animate fades in the kill entry chosen below.
  if (km::animation_player* a = anim.get()) a->stop();
  animation_number = kill_entry;
}

// Gives null for an entry beyond the list, so a bird with fewer animations skips that clip.
const std::string* bird_movement_1::entry_name(int entry) const {
  return entry >= 0 && entry < static_cast<int>(animations.size()) ? &animations[static_cast<std::size_t>(entry)]
                                                                   : nullptr;
}

void bird_movement_1::hold_animation(bool hold) {
  // Acts only on a change, as on_update calls this every frame.
  if (hold == frozen) return;
  frozen = hold;
  if (km::animation_player* a = anim.get()) a->set_enabled(!hold);
}

}  // namespace kestrelmoor
