/*
 * Drives the soldier through flags polled in on_update, with animator states deciding when a step
 * counts as done. Before the alert it loops over reserved wandering points and pauses at each;
 * start_firing swaps that reservation for a firing point, and the arrival, pillar and blocker
 * steps take over. An index of -1 means no point is held, which makes the periodic checks ask
 * again. Death is noticed by polling enemy_damage; both points are then released and the component
 * disables itself.
 */
#include "opponents/enemy_movement1.h"

#include "level/lookups.h"
#include "opponents/dest_positions.h"
#include "opponents/enemy_damage.h"
#include "opponents/lookups.h"
#include "opponents/position_distributor.h"
#include "opponents/target_properties.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/navigation.h"

namespace kestrelmoor {

namespace {
constexpr float walker_arrival_distance = 1.0f;  // units from a wandering or firing point
constexpr float step_out_distance = 2.0f;        // units from a pillar's step-out point
constexpr int walker_check_every = 5;            // frames between the arrival checks
// The pillar count rises on each frame spent out of the firing pose, the blocker count once per
// exit from that pose, so the same 15 lasts far longer at a blocker.
constexpr int cycles_before_moving_on = 15;
constexpr float run_speed = 4.0f;  // units per second between firing points
constexpr float firing_point_delay = 0.1f;
}  // namespace

void enemy_movement1::set_bool(const char* name, bool on) const {
  if (km::animator* a = anim.get()) a->set_bool(name, on);
}

// False without an animator, which enemy_damage destroys at death, so a step that waits to enter a
// state does not complete then.
bool enemy_movement1::state_is(const char* tag) const {
  const km::animator* a = anim.get();
  return a != nullptr && a->current_state_info(0).is_tag(tag);
}

// The level's parts are found before the first frame, or at the alert when that comes first (a
// wave soldier is alerted the moment it is placed).
void enemy_movement1::find_level_parts() {
  if (parts_found_) return;
  parts_found_ = true;
  km::engine& e = km::eng();
  if (!anim) anim = owner().get_component_in_children<km::animator>(true);
  route_.attach(*this);
  damage = owner().get_component<enemy_damage>();
  if (km::game_object* o = e.find_with_tag(tags::dest_wand)) distributor = o->get_component<position_distributor>();
  player = e.find_with_tag(tags::player);
  if (km::game_object* o = e.find_with_tag(tags::dest_pos)) firing_points = o->get_component<dest_positions>();
}

void enemy_movement1::on_start() {
  find_level_parts();
  // A soldier alerted before its start already fights and must not take up a wandering point.
  if (!firing_mode_activated) reserve_wandering_point();
}

void enemy_movement1::reserve_wandering_point() {
  if (position_distributor* d = distributor.get()) d->get_random_position(this, wander_index);
}

void enemy_movement1::reserve_firing_point() {
  if (dest_positions* d = firing_points.get()) d->get_random_position_for_firing(this, firing_index);
}

void enemy_movement1::set_next_firing_pos(km::game_object* next_position, int next_point_index) {
  if (firing_mode_activated) {
    // The point was reserved for nobody: give it back at once.
    if (position_distributor* d = distributor.get()) d->release_wand_pos(next_point_index);
    return;
  }
  wander_point = next_position;
  wander_index = next_point_index;
  move_next_target();
}

void enemy_movement1::move_next_target() {
  // Set by start_firing, so a wandering route can't replace the one to a firing point.
  if (stop_next_pos) return;
  km::game_object* p = wander_point.get();
  if (p == nullptr) return;
  route_.go(*this, p->tf().position());
  route_.resume();
  wander_target = p->tf().position();
}

void enemy_movement1::start_firing() {
  find_level_parts();
  set_bool("after_fire_simple_run", false);
  set_bool("look_here_there", false);
  set_bool("idle_look", false);
  set_bool("scared_run", true);
  firsttime_look_towards_player_bool = true;
  firing_mode_activated = true;
  stop_next_pos = true;
  if (!state_is("hit_tag")) set_bool("scared_run", true);
  // Starts true and is cleared here, so the swap of points happens on the first alert alone; a
  // repeated call just sets the animation flags and arms the first look again.
  if (is_firing_mode_already_on) {
    is_firing_mode_already_on = false;
    // The wandering point is no longer needed by a soldier that fights.
    if (position_distributor* d = distributor.get()) d->release_wand_pos(wander_index);
    wander_index = -1;
    reserve_firing_point();
  }
}

void enemy_movement1::set_next_firing_pos_for_firing(km::game_object* next_position, int next_point_index) {
  firing_point = next_position;
  firing_index = next_point_index;
  // firing_target changes when the delayed move runs, not here, so for 0.1 seconds the arrival
  // check still measures against the previous point.
  invoke("move_firing_positions", firing_point_delay);
}

void enemy_movement1::move_firing_positions() {
  // The delayed call can come after death, when the agent is already destroyed.
  if (is_soldier_dead) return;
  if (firing_mode_activated) set_bool("scared_run", true);
  set_bool("crouch", false);
  km::game_object* p = firing_point.get();
  if (p == nullptr) return;
  route_.go(*this, p->tf().position());
  // The arrival check returns early while this is set, so each new run has to clear it.
  crouching = false;
  route_.resume();
  firing_target = p->tf().position();
}

void enemy_movement1::stop_nav_mesh() {
  if (route_.has_path()) {
    route_.stop();
    route_.clear();
  }
  // A living soldier just loses its path. on_update sets is_soldier_dead before calling, which is
  // what lets a dead one go on to lose its agent and its updates.
  if (!is_soldier_dead) return;
  if (km::nav::nav_agent* a = route_.agent.get()) {
    a->set_enabled(false);
    km::eng().destroy(*a);
  }
  route_.agent = {};
  set_enabled(false);
}

void enemy_movement1::golden_shot_stop_navmesh_agent() {
  route_.clear();
  route_.stop();
}

void enemy_movement1::release_points() {
  if (position_distributor* d = distributor.get()) d->release_wand_pos(wander_index);
  if (dest_positions* d = firing_points.get()) d->release_firing_pos(firing_index);
  // Marks both points as no longer held, so the indices can't be mistaken for a reservation that
  // may since belong to another soldier.
  wander_index = -1;
  firing_index = -1;
}

void enemy_movement1::look_at_player() {
  if (km::game_object* p = player.get()) {
    km::vec3 at = p->tf().position();
    at.y = tf().position().y;  // turn about the vertical only: the body stays upright
    // With the player straight above or below, the levelled point coincides with the soldier and
    // gives no direction to turn to.
    if (km::distance(at, tf().position()) > 1e-4f) tf().look_at(at);
  }
}

// Turns once per alert: the pillar and blocker counts share this flag, and start_firing sets it
// again.
void enemy_movement1::look_at_player_first_time() {
  if (!firsttime_look_towards_player_bool) return;
  firsttime_look_towards_player_bool = false;
  look_at_player();
}

void enemy_movement1::on_update() {
  if (!is_soldier_dead && damage && damage->is_dead) {
    is_soldier_dead = true;
    // Its points are free again for the soldiers still to come.
    release_points();
    stop_nav_mesh();
  }
  if (is_soldier_dead) return;

  // The order lets one step hand over to the next within a frame: a pillar_bool set by the arrival
  // check is acted on by the step-out right after it.
  look_around_when_arrived();
  end_looking_around();
  arrive_at_firing_point();
  pillar_step_out_once();
  arrive_at_step_out();
  count_pillar_cycles();
  count_blocker_cycles();
}

void enemy_movement1::look_around_when_arrived() {
  // Counts calls, so the rest runs on every fifth frame: the counter reaches 5, passes the test
  // and returns to 0.
  if (++wander_counter < walker_check_every) return;
  wander_counter = 0;
  if (firing_mode_activated || seeing_around) return;
  if (wander_index < 0) {
    // Every point was held when it last asked: it waits here and asks again.
    reserve_wandering_point();
    return;
  }
  if (km::distance(tf().position(), wander_target) > walker_arrival_distance) return;
  route_.stop();
  const bool first = altering_look_here_there == 0;
  set_bool(first ? "look_here_there" : "idle_look", true);
  // The animator may need some frames to enter the state, so the flag waits until the tag is seen;
  // until then each check sets the bool again. Setting it at once would let end_looking_around
  // finish before the clip began.
  if (state_is(first ? "look_here_there_tag" : "idle_look_tag")) seeing_around = true;
}

void enemy_movement1::end_looking_around() {
  if (!seeing_around) return;
  const bool first = altering_look_here_there == 0;
  if (state_is(first ? "look_here_there_tag" : "idle_look_tag")) return;
  seeing_around = false;
  set_bool(first ? "look_here_there" : "idle_look", false);
  // Alternates the two clips: at 0 the soldier plays look_here_there and the value becomes 1, so
  // the next point plays idle_look and returns it to 0.
  altering_look_here_there = first ? 1 : 0;
  reserve_wandering_point();
}

void enemy_movement1::arrive_at_firing_point() {
  if (++firing_counter < walker_check_every) return;
  firing_counter = 0;
  if (!firing_mode_activated) return;
  if (firing_index < 0) {
    // Every firing point was held when it last asked: it holds its ground and asks again.
    reserve_firing_point();
    return;
  }
  // Stepping out of a pillar it is still near the pillar's point; stopping it there again would
  // keep it from ever reaching its step-out point.
  if (crouching || pillar_bool || km::distance(tf().position(), firing_target) > walker_arrival_distance) return;
  route_.stop();
  set_bool("after_fire_simple_run", false);
  set_bool("scared_run", false);
  // A point without target_properties is neither blocker nor pillar: the soldier stops there and
  // both branches are skipped.
  km::game_object* p = firing_point.get();
  target_properties* props = p != nullptr ? p->get_component<target_properties>() : nullptr;
  if (props != nullptr && props->is_blocker) {
    set_bool("crouch", true);
    set_bool("one_frame", true);
    set_bool("after_fire_simple_run", false);
  }
  if (props != nullptr && props->is_pillar) {
    pillar_properties = props;
    set_bool("crouch", false);
    set_bool("idle_pillar", true);
    route_.stop();
    // The step-out waits for the animator to reach the pillar idle; until then this arrival
    // repeats on every fifth frame.
    if (state_is("idle_for_pillar")) pillar_bool = true;
  }
  // Despite its name, this records that the standing fire pose was seen at the point, whether or
  // not it is a blocker, and arms count_blocker_cycles.
  if (state_is("firing_stand_tag")) crouching = true;
}

void enemy_movement1::pillar_step_out_once() {
  if (!pillar_bool || one_time) return;
  one_time = true;
  const target_properties* props = pillar_properties.get();
  km::game_object* out = props != nullptr ? props->get_pillar_new_destination() : nullptr;
  if (out != nullptr) {
    pillar_step_out = out->tf().position();
    route_.go(*this, pillar_step_out);
    route_.resume();
  }
  set_bool("idle_pillar", false);
  set_bool("after_pillar_run", true);
}

void enemy_movement1::arrive_at_step_out() {
  if (!pillar_bool) return;
  // This counter advances just while pillar_bool is set. Until that is cleared, the check keeps
  // passing near the step-out point, so the soldier turns to the player again on every fifth
  // frame.
  if (++pillar_counter < walker_check_every) return;
  pillar_counter = 0;
  if (km::distance(tf().position(), pillar_step_out) > step_out_distance) return;
  look_at_player();
  route_.stop();
  set_bool("after_pillar_run", false);
  set_bool("start_fire_for_pillar", true);
  set_bool("one_frame", true);
  // Until the firing pose has been seen once, the run out from the pillar must not count, since
  // all its frames are out of that pose.
  if (state_is("firing_stand_tag")) pillar_check = true;
}

// Counts frames spent out of the firing pose, not firing cycles.
void enemy_movement1::count_pillar_cycles() {
  if (!pillar_bool || !pillar_check || state_is("firing_stand_tag")) return;
  km::log::info("print for fire, for pillar");
  look_at_player_first_time();
  ++fifteen_times_pillar;
  set_bool("crouch", false);
  if (fifteen_times_pillar < cycles_before_moving_on) return;
  fifteen_times_pillar = 0;
  // Opens the arrival check again, which ignores a soldier with pillar_bool set.
  pillar_bool = false;
  after_fifteen_cycles();
}

void enemy_movement1::count_blocker_cycles() {
  if (!crouching || state_is("firing_stand_tag")) return;
  look_at_player_first_time();
  km::log::info("print for fire, for blocker");
  // Makes each exit from the firing pose count once: the next frame returns at the top until the
  // arrival check sees the pose again. Fourteen exits only raise the count; the fifteenth resets
  // it and moves the soldier on.
  crouching = false;
  ++fifteen_times;
  set_bool("crouch", false);  // the next arrival check crouches it again
  if (fifteen_times < cycles_before_moving_on) return;
  fifteen_times = 0;
  after_fifteen_cycles();
}

void enemy_movement1::after_fifteen_cycles() {
  set_bool("one_frame", false);
  set_bool("start_fire_for_pillar", false);
  set_bool("after_fire_simple_run", true);
  route_.set_speed(run_speed);
  // The current point's index is still held and goes along with the request; the run starts once
  // set_next_firing_pos_for_firing receives a new point.
  reserve_firing_point();
}

}  // namespace kestrelmoor
