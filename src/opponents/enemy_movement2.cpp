/*
 * Runs a soldier's patrol as a loop driven by on_update: ask the distributor for a point, walk to
 * it, idle, and ask again when the idle animation ends. Alerts and hits break the loop through
 * start_action and hit_play_2, which lead to hand_over at once or after an animation. The
 * animator's state name times these steps: wait_for_state records a name and check_end_state acts
 * when that state is left. mover_pos_number holds the reserved point, or -1 for none.
 */
#include "opponents/enemy_movement2.h"

#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_damage.h"
#include "opponents/lookups.h"
#include "opponents/position_distributor.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/static_fields.h"
#include "platform/navigation/navigation.h"

namespace kestrelmoor {

namespace {
constexpr float patrol_arrival_distance = 1.0f;
constexpr int patrol_check_every = 5;
// The idle writes 0.1 and walking writes 0.2, so 0.11 separates the two with a little room for
// float rounding.
constexpr float standing_speed = 0.11f;  // "mover_speed" below this: the soldier stands
constexpr float retry_delay = 1.0f;      // seconds before asking again when every point is held
}  // namespace

bool enemy_movement2::kill_cam_running() {
  const auto v = km::static_fields::instance().get("golden_effect_controller.is_golden_bullet");
  const bool* on = v ? std::get_if<bool>(&*v) : nullptr;
  return on != nullptr && *on;
}

bool enemy_movement2::dead() const { return damage && damage->is_dead; }

float enemy_movement2::mover_speed() const {
  const km::animator* a = anim_controller.get();
  return a != nullptr ? a->get_float("mover_speed") : 0.0f;
}

void enemy_movement2::set_float(const char* name, float v) const {
  if (km::animator* a = anim_controller.get()) a->set_float(name, v);
}

void enemy_movement2::set_bool(const char* name, bool on) const {
  if (km::animator* a = anim_controller.get()) a->set_bool(name, on);
}

void enemy_movement2::on_start() {
  if (!anim_controller) anim_controller = owner().get_component_in_children<km::animator>(true);
  route_.attach(*this);
  damage = owner().get_component<enemy_damage>();
  if (km::game_object* o = km::eng().find_with_tag(tags::dest_wand))
    distributor = o->get_component<position_distributor>();
  // The random delay spreads the first requests of soldiers that start together.
  invoke("request_for_next_pos", km::eng().random().range(0.01f, 0.3f));
}

void enemy_movement2::request_for_next_pos() {
  if (dead()) return;
  if (position_distributor* d = distributor.get()) d->get_random_pos_2(this, mover_pos_number);
}

void enemy_movement2::no_free_point() {
  // Clearing the number keeps a later release from giving back a point this soldier does not hold.
  mover_pos_number = -1;
  invoke("request_for_next_pos", retry_delay);
}

void enemy_movement2::next_pos_is(km::game_object* t, int next_pos_number) {
  if (dead()) return;
  position_distributor* d = distributor.get();
  if (d == nullptr) return;
  if (d->wandering().is_taken(next_pos_number)) {
    mover_pos_number = -1;  // given up by the draw that came here
    d->get_random_pos_2(this, -1);
    return;
  }
  d->wandering().set_taken(next_pos_number, true);
  target_point = t;
  mover_pos_number = next_pos_number;
  move_to_next_pos();
}

void enemy_movement2::move_to_next_pos() {
  km::game_object* t = target_point.get();
  if (t == nullptr) return;
  route_.resume();
  route_.go(*this, t->tf().position());
  route_.set_speed(km::eng().random().range(1.1f, 1.9f));
  set_float("mover_speed", 0.2f);
  is_normal_moving = true;
}

void enemy_movement2::play_idle_anim() {
  if (dead()) return;
  set_float("rand_idle", static_cast<float>(km::eng().random().range(0, 3)));
  set_float("mover_speed", 0.1f);
  wait_for_state(states[0]);
}

// Waiting has two phases: the animator must first be seen in the named state, and only then does
// leaving it count as the end. Without the first phase the state would seem over before the
// animator had entered it. A new call replaces the old wait, so a hit during the idle also drops
// the request for the next point.
void enemy_movement2::wait_for_state(const std::string& name) {
  waiting_end_state = true;
  wait_for_anim_start = true;
  current_state_name = name;
}

void enemy_movement2::start_movement() {
  if (!dead()) route_.resume();
}

void enemy_movement2::on_update() {
  // Everything below waits while the kill cam runs, including the resume, so a soldier halted by
  // stop_movement walks on only in the first update after it.
  if (kill_cam_running()) return;
  if (golden_bullet_start) {
    golden_bullet_start = false;
    start_movement();
  }
  if (dead()) {
    release_position();
    return;
  }
  // The distance is tested on each fifth frame. At 60 frames per second and the top speed of 1.9 a
  // soldier covers about 0.16 units between tests, well inside the arrival distance of 1.
  if (is_normal_moving && ++frame_counter >= patrol_check_every) {
    frame_counter = 0;
    km::game_object* t = target_point.get();
    if (t != nullptr && km::distance(tf().position(), t->tf().position()) <= patrol_arrival_distance) {
      route_.clear();
      is_normal_moving = false;
      play_idle_anim();
    }
  }
  if (!waiting_end_state) return;
  const km::animator* a = anim_controller.get();
  if (a == nullptr) return;
  if (wait_for_anim_start) {
    if (a->current_state_info(0).is_name(current_state_name)) wait_for_anim_start = false;
    return;
  }
  check_end_state();
}

void enemy_movement2::check_end_state() {
  const km::animator* a = anim_controller.get();
  if (a == nullptr || a->current_state_info(0).is_name(current_state_name)) return;
  // Cleared before the branches, because play_alert_reaction starts a new wait that must survive.
  waiting_end_state = false;
  const std::string ended = current_state_name;
  if (ended == states[0]) {
    set_float("mover_speed", 0.2f);
    request_for_next_pos();
  } else if (ended == states[1]) {
    set_bool("being_hit", false);
    if (!is_chukanna) play_alert_reaction();
  } else if (ended == states[2]) {
    set_bool("being_react", false);
    hand_over();
  } else if (ended == states[3]) {
    set_float("mover_speed", 0.2f);
    set_bool("being_hit", false);
    hand_over();
  }
}

void enemy_movement2::play_alert_reaction() {
  // Both callers test this flag first, so the reaction plays at most once.
  is_chukanna = true;
  set_bool("being_react", true);
  set_float("rand_reaction", km::eng().random().range(0, 3) == 1 ? 1.0f : 0.0f);
  wait_for_state(states[2]);
}

// The cover-and-fire behaviour takes over where the soldier stands: it is given its own place as
// its cover, so that it settles there and starts its bursts (without a cover point it would only
// turn to the player and never fire). The agent lets go of the body that behaviour now moves.
void enemy_movement2::hand_over() {
  route_.clear();
  // Alerted the moment it is placed, it hands over before its first frame found the agent.
  km::nav::nav_agent* a = route_.agent ? route_.agent.get() : owner().get_component<km::nav::nav_agent>();
  if (a != nullptr) a->set_enabled(false);
  release_position();
  set_enabled(false);
  auto* ai = owner().get_component<enemy_attacking_1>();
  if (ai == nullptr) return;
  ai->set_enabled(true);
  const float turning = ai->speed;
  ai->SaveNextPosition(&owner());
  ai->StartMovingToTheDesiredPostition();
  ai->speed = turning;  // its own place is no distance away, which would leave it no turning rate
}

// A walking soldier stops and plays the reaction, whose end leads to hand_over; an idling one
// hands over at once. While the reaction plays neither branch applies, since is_normal_moving is
// false and mover_speed is still 0.2, so a repeated alert does nothing.
void enemy_movement2::start_action() {
  if (dead() || is_hitted) return;
  if (is_normal_moving) {
    if (route_.has_path()) route_.stop();
    is_normal_moving = false;  // stopped: no arrival may replace the reaction with an idle
    if (!is_chukanna) play_alert_reaction();
  } else if (mover_speed() < standing_speed) {
    set_float("mover_speed", 0.2f);
    set_bool("running", true);
    set_bool("being_hit", false);
    hand_over();
  }
}

// A hit while walking goes through states[1], then the alert reaction, then hand_over; a hit while
// idling goes through states[3] straight to hand_over. is_hitted makes start_action ignore alerts
// from here on, so they cannot cut the sequence short.
void enemy_movement2::hit_play_2() {
  if (dead()) return;
  is_hitted = true;
  if (is_normal_moving) {
    if (route_.has_path()) route_.stop();
    is_normal_moving = false;
    wait_for_state(states[1]);
    set_bool("being_hit", true);
  } else if (mover_speed() < standing_speed) {
    wait_for_state(states[3]);
    set_bool("being_hit", true);
  }
}

void enemy_movement2::stop_movement() {
  if (dead()) return;
  route_.stop();
  golden_bullet_start = true;
}

void enemy_movement2::release_position() {
  if (position_distributor* d = distributor.get()) d->release_wand_pos(mover_pos_number);
  mover_pos_number = -1;
}

}  // namespace kestrelmoor
