/*
 * Runs a bird's kill in two stages: start_the_effect turns the player, stops the touch look and
 * slows time, then a routine polls the fade every frame and messages the bird's topmost object.
 * When that routine runs to its end, time is still slowed and the look still disabled;
 * end_the_effect is what restores both, and the routine calls it itself just when the bird has
 * gone.
 */
#include "opponents/enemy_effect_controller.h"

#include "level/lookups.h"
#include "opponents/type_seam.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kestrelmoor {

namespace {
constexpr const char* fade_progress_field = "incrementStep";
}

void enemy_effect_controller::on_start() {
  player = km::eng().find_with_tag(tags::player);
  if (const km::game_object* p = player.get()) touch_look = find_component_named(*p, "MouseLook");
  if (const km::game_object* f = fade_in_object.get()) fade = find_component_with_float(*f, fade_progress_field);
  if (!fade)
    km::log::error("{}: \"fade_in_object\" needs a fade image with \"{}\"; without one a bird's kill skips the fade",
                   describe(), fade_progress_field);
}

// Without a fade to wait for, the kill goes on at once: waiting for one that never comes would
// leave the game in slow motion for good.
float enemy_effect_controller::fade_progress() const {
  float v = 1.0f;
  if (km::component* f = fade.get()) read_float_field(*f, fade_progress_field, v);
  return v;
}

void enemy_effect_controller::start_the_effect(km::animation_player* anim_received) {
  bird_anim = anim_received;
  if (km::game_object* f = fade_in_object.get()) f->set_active(true);
  if (km::game_object* p = player.get()) {
    if (anim_received != nullptr) p->tf().look_at(anim_received->tf().position());
    if (km::component* look = touch_look.get()) look->set_enabled(false);
  }
  km::eng().set_time_scale(slow_motion);
  start_routine(Wait_for_effect_disable());
}

km::routine enemy_effect_controller::Wait_for_effect_disable() {
  while (fade_progress() < 1.0f) co_await km::next_frame{};
  // Read after the wait because the bird may vanish during the fade; with no one left to message,
  // the slowdown is undone here.
  const km::animation_player* a = bird_anim.get();
  if (a == nullptr) {
    end_the_effect();
    co_return;
  }
  // The animation player may sit on a child, so the message goes to the root of its hierarchy.
  km::transform* top = &a->tf();
  while (top->parent() != nullptr) top = top->parent();
  top->owner().send_message("start_killing_player");
  if (km::game_object* p = player.get()) p->send_message("hide_gun");
}

void enemy_effect_controller::end_the_effect() {
  km::eng().set_time_scale(1.0f);
  if (km::component* look = touch_look.get()) look->set_enabled(true);
}

}  // namespace kestrelmoor
