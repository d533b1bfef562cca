/*
 * Runs a vehicle's gun from on_update: aim, wait until firing is allowed, then let shoot pace the
 * shots by game time. The aim point is taken once in on_start and is not refreshed there or later,
 * so shots go where the player stood then. A gun with rockets uses toss_mode to choose between
 * bullets and rockets, which also swaps fire_rate between the two saved intervals.
 */
#include "opponents/enemy_weapon_controller.h"

#include "level/lookups.h"
#include "opponents/enemy_bullet_mover.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr int weapon_check_every = 5;
constexpr float rocket_interval = 3.0f;  // seconds between rockets
}  // namespace

void enemy_weapon_controller::on_start() {
  km::engine& e = km::eng();
  player_ = e.find_with_tag(tags::player);
  if (km::game_object* p = player_.get()) aim_point = p->tf().position();
  if (has_rocket) {
    // The bullet interval is saved before toss_mode, which overwrites fire_rate.
    simple_fire_rate = fire_rate;
    rocket_fire_rate = rocket_interval;
    toss_mode();
  }
  hud = find_hud(e);
}

void enemy_weapon_controller::toss_mode() {
  fire_rocket_on = km::eng().random().range(0, 2) == 1;
  fire_rate = fire_rocket_on ? rocket_fire_rate : simple_fire_rate;
  number_of_fire = 0;
}

void enemy_weapon_controller::on_update() {
  // Without a HUD (a test scene, a tool) it plays as if the level were running.
  if (const InGameGUI* h = hud.get(); h != nullptr && h->Mode != 0) return;
  tf().look_at(aim_point);
  if (can_fire) {
    shoot();
    return;
  }
  if (++frame_counter < weapon_check_every) return;
  frame_counter = 0;
  const km::game_object* p = player_.get();
  if (p == nullptr) return;
  const km::transform& vehicle = tf().root();
  // Nothing here clears can_fire again, so the gun keeps firing if the player moves away.
  if (km::distance(p->tf().position(), vehicle.position()) < min_distance) can_fire = true;
}

km::vec3 enemy_weapon_controller::scattered_target() {
  km::random_source& r = km::eng().random();
  const float i = static_cast<float>(r.range(0, 4));
  const float j = static_cast<float>(r.range(0, 4));
  // With draws of 2 and 1 an aim point of (10, 0, 5) gives (12, 1, 5); z is left alone.
  return aim_point + km::vec3(i, j, 0.0f);
}

void enemy_weapon_controller::shoot() {
  const double now = km::eng().time().time;
  if (now - last_shot_time <= fire_rate) return;
  last_shot_time = now;
  if (has_rocket && fire_rocket_on) {
    fire_rocket();
  } else {
    fire_bullet();
  }
}

void enemy_weapon_controller::fire_bullet() {
  const km::game_object* from = bullet_pos.get();
  const km::vec3 at = from != nullptr ? from->tf().position() : tf().position();
  if (km::game_object* b = km::instantiate(bullet, at, km::identity()))
    if (auto* m = b->get_component<enemy_bullet_mover>()) m->target = scattered_target();
  if (is_heli)
    if (km::game_object* voice = find_voice_object()) voice->send_message("play_fire_sound");
  ++bullet_counter;
  if (!has_rocket) return;
  // toss_mode does not reset bullet_counter, so this message goes out with the first bullet only.
  if (bullet_counter == 1) {
    if (km::camera* c = km::camera::main())
      c->owner().send_message("play_under_heavy_fire", {}, km::send_options::dont_require_receiver);
  }
  if (++number_of_fire >= bullets_before_toss) toss_mode();
}

void enemy_weapon_controller::fire_rocket() {
  const km::game_object* from = bullet_pos.get();
  const km::vec3 at = from != nullptr ? from->tf().position() : tf().position();
  if (km::game_object* r = km::instantiate(rocket, at, km::identity())) {
    // Drawn once and shared, so the rocket faces the point it is sent to; a second call would
    // scatter again.
    const km::vec3 target = scattered_target();
    if (auto* m = r->get_component<enemy_bullet_mover>()) m->target = target;
    r->tf().look_at(target);
  }
  ++number_of_fire;
  toss_mode();
}

}  // namespace kestrelmoor
