/*
 * Runs a soldier from idling or parachuting through shooting to death. on_update repeats the clip
 * in current_animation, and each restart of the shooting clip fires a bullet, so the clip's length
 * sets the rate of fire. Every kind of hit goes through take, which lowers the health and reports
 * a kill, and then through died_actions, which counts the kill and plans the removal.
 * is_soldier_dead shuts out further hits, while is_dead switches on_update to its handling of a
 * body.
 */
#include "opponents/enemy_controller.h"

#include "level/game_manager.h"
#include "level/lookups.h"
#include "opponents/dest_positions.h"
#include "opponents/enemy_bullet_mover.h"
#include "opponents/kill_cam_flag.h"
#include "opponents/lookups.h"
#include "opponents/type_seam.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float drop_height = 50.0f;           // metres above its place a paratrooper starts
constexpr float landing_sink = 0.3f;           // metres below its place it lands
constexpr float fall_speed = 45.0f;            // metres per second of a moving frame (one in five)
constexpr float landed_within = 0.2f;          // metres
constexpr float landing_pause = 0.5f;          // seconds from touching down to the first shot
constexpr int move_every = 5;                  // frames
constexpr int aimed_every = 5;                 // every fifth bullet goes straight at the player
constexpr float shooter_removal_delay = 4.0f;  // seconds a body lies before it is removed
constexpr float blast_reach = 15.0f;           // metres a heavy hit's blast reaches other soldiers
constexpr int heavy_hit = 80;                  // projectile damage above which it blasts
constexpr int plain_bullet_damage = 50;        // a "Bullet" without a warhead
constexpr int mission_of_pointer = 9;          // levels up to this one show the pointer
}  // namespace

void enemy_controller::on_create() {
  if (!is_paratrooper) return;
  // The landing point has to be taken before the soldier is lifted. From 50 m above its place to
  // 0.3 m below it, the fall is 50.3 m.
  landing_point = tf().position() - km::vec3(0, landing_sink, 0);
  tf().set_position(tf().position() + km::vec3(0, drop_height, 0));
}

void enemy_controller::on_start() {
  km::engine& e = km::eng();
  if (km::game_object* p = e.find_with_tag(tags::player)) {
    player = p;
    // Read once; aiming and facing use this stored position even if the player moves.
    player_position = p->tf().position();
  }
  main_camera = e.find_with_tag(tags::main_camera);
  if (km::game_object* d = e.find_with_tag(tags::dest_pos)) firing_points = d->get_component<dest_positions>();
  if (const dest_positions* d = firing_points.get()) {
    const int n = static_cast<int>(d->dest_pos.size());
    if ((my_pos_id == -1 || my_pos_id > n) && n > 0) my_pos_id = e.random().range(0, n);
  }
  is_running = true;
  if (!is_paratrooper) landing_point = km::vec3(0.0f);
  play_entry(first_entry, 0.01f);
  hud = find_hud(e);
  const int level = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  if (km::game_object* arrow = arrow_ptr.get(); arrow != nullptr && level <= mission_of_pointer)
    arrow->set_active(true);
  tf().set_rotation(km::euler(km::vec3(0, static_cast<float>(e.random().range(0, 360)), 0)));
  body = owner().get_component<km::physics::rigid_body>();
}

void enemy_controller::on_update() {
  if (is_dead) {
    // A paratrooper may die in the air, so its chute is hidden and gravity takes the body down.
    // The gravity test makes the switch happen once.
    if (!is_paratrooper) return;
    if (km::game_object* chute = parachute_obj.get()) chute->set_active(false);
    if (km::physics::rigid_body* b = body.get(); b != nullptr && !b->use_gravity()) {
      b->set_is_kinematic(false);
      b->set_use_gravity(true);
    }
    return;
  }
  // While the HUD is in another mode the soldier neither falls, turns nor fires.
  if (const InGameGUI* h = hud.get(); h != nullptr && h->Mode != 0) return;
  km::engine& e = km::eng();
  if (is_running) {
    // One frame in five moves, by that frame's time alone, so with even frames 45 m/s averages 9
    // m/s and the 50.3 m take about 5.6 seconds.
    if (is_paratrooper && ++frame_counter >= move_every) {
      frame_counter = 0;
      tf().set_position(km::move_towards(tf().position(), landing_point, fall_speed * e.time().delta_time));
      tf().look_at(player_position);
      if (!is_landing && km::distance(tf().position(), landing_point) < landed_within) {
        // Set before the routine starts, because is_running stays true during the landing pause
        // and this test would pass again.
        is_landing = true;
        start_routine("start_shooting_paraTrooper", start_shooting_paraTrooper());
        if (km::game_object* chute = parachute_obj.get()) chute->set_active(false);
      }
    }
  } else {
    tf().look_at(player_position);
  }
  km::animation_player* a = anim.get();
  const std::string* name = entry_name(current_animation);
  // Goes on only when the current clip is not playing: it has ended or was just chosen. A switch
  // to shooting therefore fires on the next update that gets here.
  if (a == nullptr || name == nullptr || a->is_playing(*name)) return;
  a->cross_fade(*name, 0.01f);
  // During the kill cam the clip still repeats, but no bullet is made.
  if (current_animation == shooting_entry && !kill_cam_running()) fire_one();
}

void enemy_controller::fire_one() {
  if (!bullet || !bullet_fire_pos) return;
  km::engine& e = km::eng();
  km::game_object* b = km::instantiate(bullet, bullet_fire_pos->tf().position(), km::identity());
  auto* mover = b != nullptr ? b->get_component<enemy_bullet_mover>() : nullptr;
  ++bullet_count;
  if (mover == nullptr) return;
  // Bullets 5, 10, 15 and so on go to the stored player position; the others scatter around the
  // camera.
  if (bullet_count % aimed_every == 0) {
    mover->target = player_position;
    return;
  }
  const km::vec3 from = main_camera ? main_camera->tf().position() : player_position;
  // The whole-number range leaves out its upper end, so x shifts by -2, -1, 0 or 1.
  mover->target = from + km::vec3(static_cast<float>(e.random().range(-2, 2)), e.random().range(-1.5f, 0.5f), 0.0f);
}

km::routine enemy_controller::start_shooting_paraTrooper() {
  co_await km::wait_seconds{landing_pause};
  is_running = false;
  current_animation = shooting_entry;
}

void enemy_controller::start_shooting() {
  // A paratrooper ignores the alert and starts shooting through its landing routine.
  if (is_paratrooper) return;
  is_running = false;
  current_animation = shooting_entry;
}

// Returns true for the hit that brings health to 0 or below. Callers test is_soldier_dead first,
// so a kill is reported once.
bool enemy_controller::take(int amount) {
  health_value -= amount;
  if (km::game_object* bar = health_dis_contrl.get()) bar->send_message("change_health", health_value);
  if (blood) {
    const km::vec3 at = blood_ins_pos ? blood_ins_pos->tf().position() : tf().position();
    km::instantiate(blood, at, km::identity());
  }
  if (health_value > 0) return false;
  is_soldier_dead = true;
  return true;
}

// The fraction is dropped, so 49.9 takes 49 health.
void enemy_controller::damage_is(float damage_done) {
  if (is_soldier_dead) return;
  if (!take(static_cast<int>(damage_done))) return;
  play_entry(death_entry, 0.01f);
  died_actions();
}

void enemy_controller::damage() {
  if (is_soldier_dead) return;
  const bool killed = take(200);
  km::log::info("damage is called {}", health_value);
  if (!killed) return;
  play_entry(death_entry, 0.01f);
  died_actions();
}

void enemy_controller::explode(km::vec3 point) {
  if (is_soldier_dead || km::distance(tf().position(), point) > blast_reach) return;
  // The body is released to physics even when the soldier survives the blast.
  if (km::physics::rigid_body* b = body.get()) {
    b->set_is_kinematic(false);
    b->set_use_gravity(true);
  }
  if (!take(100)) return;
  play_entry(blown_up_entry, 0.01f, 0.8f);
  died_actions();
}

void enemy_controller::die_with_air_strike() {
  if (is_soldier_dead) return;
  if (!take(1000)) return;
  play_entry(death_entry, 0.01f);
  if (air_strike_explosion) km::instantiate(air_strike_explosion, tf().position(), km::identity());
  died_actions();
}

void enemy_controller::OnTriggerEnter(km::physics::collider* other) {
  if (other == nullptr || is_soldier_dead) return;
  km::game_object& shot = other->owner();
  if (!shot.compare_tag(tags::bullet)) return;
  int amount = plain_bullet_damage;
  if (km::component* warhead = find_component_named(shot, "DamageBase")) {
    read_int_field(*warhead, "Damage", amount);
    // Damage of 80 stays with this soldier, while 81 also sends the blast, measured from this
    // soldier's position. The soldier skips itself because it takes the direct hit below.
    if (amount > heavy_hit)
      for (km::game_object* s : km::eng().find_all_with_tag(tags::enemy_soldier))
        if (s != &owner()) s->send_message("explode", tf().position(), km::send_options::dont_require_receiver);
  }
  if (!take(amount)) return;
  if (km::animation_player* a = anim.get()) {
    a->stop();
    if (const std::string* name = entry_name(death_entry)) a->cross_fade(*name, 0.1f);
  }
  current_animation = death_entry;
  died_actions();
  shot.send_message("Active", {}, km::send_options::dont_require_receiver);
}

void enemy_controller::died_actions() {
  if (is_dead) return;
  is_dead = true;
  // The new tag takes the body out of the search for soldiers that a later blast makes.
  owner().set_tag(tags::dead_soldier);
  GameManager::soldier_killed += 1;
  if (InGameGUI* h = hud ? hud.get() : find_hud()) h->update_soldier_killed();
  invoke("destroy_me", shooter_removal_delay);
}

void enemy_controller::destroy_me() { km::eng().destroy(owner()); }

const std::string* enemy_controller::entry_name(int entry) const {
  return entry >= 0 && entry < static_cast<int>(animations.size()) ? &animations[static_cast<std::size_t>(entry)]
                                                                   : nullptr;
}

void enemy_controller::play_entry(int entry, float fade, float speed) {
  // Set even when the clip is missing, since on_update and the death handling go by the entry
  // number.
  current_animation = entry;
  km::animation_player* a = anim.get();
  const std::string* name = entry_name(entry);
  if (a == nullptr || name == nullptr) return;
  if (km::animation_state* s = a->find_state(*name)) s->set_speed(speed);
  a->cross_fade(*name, fade);
}

}  // namespace kestrelmoor
