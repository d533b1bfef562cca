/*
 * Flies the jet along a line through the player and kills the enemies while it flies. on_start
 * places it and schedules make_runable, which sets the flag on_update waits for; the first moving
 * update then starts the killing routine. Without a player the jet never moves and just waits for
 * its timed removal.
 */
#include "opponents/air_strike_movement.h"

#include "level/lookups.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float behind = 50.0f;          // metres behind the player where the jet waits
constexpr float past = 150.0f;           // metres past the player where its run ends
constexpr float wait_before_run = 1.5f;  // seconds
// The run of 50 + 150 metres at 120 metres per second takes about 1.7 seconds, so with the wait it
// ends after about 3.2 of these 8.
constexpr float lifetime = 8.0f;         // seconds from its creation
constexpr float jet_run_speed = 120.0f;  // metres per second
constexpr float between_kills = 0.1f;    // seconds from one soldier's death to the next
constexpr int vehicle_damage = 1000;
}  // namespace

void air_strike_movement::on_create() { km::eng().destroy(owner(), lifetime); }

void air_strike_movement::on_start() {
  km::engine& e = km::eng();
  player = e.find_with_tag(tags::player);
  const km::game_object* p = player.get();
  if (p == nullptr) {
    km::log::info("Player not found");
    return;
  }
  const km::vec3 at = p->tf().position();
  const km::vec3 d = tf().inverse_transform_direction(km::vec3(0, 0, 1));
  start_position = at - behind * d;
  final_position = at + past * d;
  tf().set_position(start_position);
  tf().look_at(at);
  if (km::game_object* voice = find_voice_object()) voice->send_message("play_request_air_support");
  invoke("make_runable", wait_before_run);
}

void air_strike_movement::on_update() {
  if (!can_move || !player) return;
  tf().set_position(km::move_towards(tf().position(), final_position, jet_run_speed * km::eng().time().delta_time));
  if (call_destruction) return;
  // Set at once, since on_update comes by here every frame and the routine must start only once.
  call_destruction = true;
  start_routine("destroy_all_enemies", destroy_all_enemies());
}

km::routine air_strike_movement::destroy_all_enemies() {
  km::engine& e = km::eng();
  // Held as references because the loop spans many frames and a soldier may be gone before its
  // turn; its wait still passes.
  std::vector<km::ref<km::game_object>> soldiers;
  for (km::game_object* s : e.find_all_with_tag(tags::enemy_soldier)) soldiers.emplace_back(s);
  for (const km::ref<km::game_object>& s : soldiers) {
    if (km::game_object* o = s.get())
      o->send_message("die_with_air_strike", {}, km::send_options::dont_require_receiver);
    co_await km::wait_seconds{between_kills};
  }
  // Reached after the last soldier's wait: with ten soldiers, about one second into the run.
  for (km::game_object* v : e.find_all_with_tag(tags::enemy)) v->send_message("damage", vehicle_damage);
}

}  // namespace kestrelmoor
