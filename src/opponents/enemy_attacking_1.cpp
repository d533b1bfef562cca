#include "opponents/enemy_attacking_1.h"

#include "level/game_manager.h"
#include "level/lookups.h"
#include "opponents/enemy_bullet_mover.h"
#include "opponents/lookups.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/interactive_sound.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float cover_arrival_distance = 0.1f;  // units from a goal that count as being on it
constexpr float pacing_speed = 1.0f;            // units per second, whatever `speed` says
constexpr float run_distance = 10.0f;           // farther cover is run to; nearer is dived or crawled to
constexpr int shots_per_burst = 3;
constexpr float shot_interval = 0.1f;  // seconds between the shots of a burst
constexpr float muzzle_time = 0.05f;   // seconds the muzzle flash shows
constexpr float aim_scatter = 2.0f;    // units off the player on each axis, either way
}  // namespace

bool enemy_attacking_1::is_down() const { return owner().compare_tag(tags::dead_soldier); }

void enemy_attacking_1::set_anim_bool(const char* name, bool value) {
  if (km::animator* a = anim_controller.get()) a->set_bool(name, value);
}

// Turns by a share of the remaining angle: at speed 5 and a 0.02 second frame, one tenth of it.
// The turn therefore slows as it nears the goal.
void enemy_attacking_1::turn_towards(const km::vec3& point, float dt) {
  const km::vec3 to = point - tf().position();
  if (km::sqr_magnitude(to) < 1e-12f) return;
  tf().set_rotation(km::slerp(tf().rotation(), km::look_rotation(to), dt * speed));
}

void enemy_attacking_1::take_pose(const km::game_object* pose) {
  km::game_object* g = gun.get();
  if (g == nullptr || pose == nullptr) return;
  g->tf().set_position_and_rotation(pose->tf().position(), pose->tf().rotation());
  g->tf().set_local_scale(pose->tf().local_scale());
}

void enemy_attacking_1::on_start() {
  km::engine& e = km::eng();
  start_position = tf().position();
  hud = find_hud(e);
  player = e.find_with_tag(tags::player);
  main_camera = km::camera::main();
  sound_player = find_voice();
}

void enemy_attacking_1::SaveNextPosition(km::game_object* pos) {
  cover_point = pos;
  destination = pos;
  DecideBehavior();
}

// Only cover more than 10 units away starts pacing. With nearer cover the soldier stays at its
// post, facing the player, until the alert.
void enemy_attacking_1::DecideBehavior() {
  km::game_object* cover = cover_point.get();
  if (cover == nullptr) return;
  if (km::distance(tf().position(), cover->tf().position()) > run_distance) {
    set_anim_bool("run", true);
    can_walk = true;
  }
  pacing_goal = cover->tf().position();
}

void enemy_attacking_1::StartMovingToTheDesiredPostition() {
  // If this stayed set, the soldier would go back to pacing after reaching cover instead of facing
  // the player.
  can_walk = false;
  next_pos_is(cover_point.get());
}

// Chooses the movement by distance: 12 units is a run at the present speed, 6 a dive, 0.5 a crawl.
// Dive and crawl overwrite speed with the distance, and turn_towards goes on using that value
// afterwards.
void enemy_attacking_1::next_pos_is(km::game_object* t) {
  destination = t;
  // Without a cover point this call starts neither a run nor, since arrival triggers it, a burst.
  if (t == nullptr) return;
  const float d = km::distance(tf().position(), t->tf().position());
  if (d > run_distance) {
    take_pose(stand.get());
    set_anim_bool("run", true);
  } else if (d > 1.0f) {
    take_pose(crouch.get());
    set_anim_bool("dive", true);
    speed = d;  // the dive lasts about a second
  } else {
    take_pose(stand.get());
    set_anim_bool("prone", true);
    speed = d;
  }
  can_run = true;
}

void enemy_attacking_1::on_update() {
  if (is_down() || GameManager::game_over) return;
  const float dt = km::eng().time().delta_time;

  if (can_run) {
    if (km::game_object* dest = destination.get()) {
      const km::vec3 goal = dest->tf().position();
      tf().set_position(km::move_towards(tf().position(), goal, speed * dt));
      if (tf().position() != goal) turn_towards(goal, dt);
      if (km::distance(tf().position(), goal) < cover_arrival_distance) {
        can_run = false;
        if (km::animator* a = anim_controller.get()) a->set_trigger("start_shoot");
        InitialShootAfterSomeTime();
      }
    }
  } else if (can_walk) {
    tf().set_position(km::move_towards(tf().position(), pacing_goal, pacing_speed * dt));
    if (tf().position() != pacing_goal) turn_towards(pacing_goal, dt);
    if (km::distance(tf().position(), pacing_goal) < cover_arrival_distance) {
      if (pacing_goal == start_position) {
        if (km::game_object* dest = destination.get()) pacing_goal = dest->tf().position();
      } else {
        pacing_goal = start_position;
      }
    }
  } else if (km::game_object* p = player.get()) {
    turn_towards(p->tf().position(), dt);
  }

  if (can_shoot) {
    can_shoot = false;
    start_routine("shoot", shoot());
  }
}

void enemy_attacking_1::InitialShootAfterSomeTime() {
  if (is_down()) return;
  can_shoot = false;
  start_routine("shoot", shoot());
}

km::routine enemy_attacking_1::shoot() {
  km::engine& e = km::eng();
  // A patrol soldier's firing animation starts bursts while this behaviour stays off (it never
  // had its first frame), so its targets are found here then.
  if (!player) player = e.find_with_tag(tags::player);
  if (!sound_player) sound_player = find_voice();
  co_await km::wait_seconds{e.random().range(fire_rate_min, fire_rate_max)};
  for (int i = 0; i < shots_per_burst; ++i) {
    if (is_down() || GameManager::game_over) continue;  // a skipped shot does not wait either
    const km::game_object* from = bullet_fire_pos.get();
    const km::vec3 at = from != nullptr ? from->tf().position() : tf().position();
    const km::quat facing = from != nullptr ? from->tf().rotation() : tf().rotation();
    if (km::game_object* b = km::instantiate(bullet, at, facing)) {
      if (auto* mover = b->get_component<enemy_bullet_mover>()) {
        if (km::game_object* p = player.get()) {
          km::random_source& r = e.random();
          const float dx = r.range(-aim_scatter, aim_scatter);
          const float dy = r.range(-aim_scatter, aim_scatter);
          const float dz = r.range(-aim_scatter, aim_scatter);
          mover->target = p->tf().position() + km::vec3(dx, dy, dz);
        }
        mover->damage = bulletDamage;
      }
    }
    if (interactive_sound_player* s = sound_player.get()) s->play_fire_sound();
    if (muzzle) start_routine("turnmuzzleoff", turnmuzzleoff());
    // The HUD is not told of the shot: a bullet may miss or hit cover, and the health bar shows
    // what the player has, which the player's own components report when it changes.
    co_await km::wait_seconds{shot_interval};
  }
  can_shoot = true;
}

// Runs beside shoot, so the flash does not lengthen the burst; at 0.05 seconds it is off before
// the next shot. The muzzle is fetched again after the wait because it may be gone by then.
km::routine enemy_attacking_1::turnmuzzleoff() {
  if (km::game_object* m = muzzle.get()) m->set_active(true);
  co_await km::wait_seconds{muzzle_time};
  if (km::game_object* m = muzzle.get()) m->set_active(false);
}

}  // namespace kestrelmoor
