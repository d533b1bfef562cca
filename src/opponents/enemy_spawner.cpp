/*
 * Works out the level's rocket allowance in on_create, resets the wave state in on_start, and then
 * steps through the waves in on_update. Each wave has three stages: wait until the tagged soldiers
 * are gone, place one soldier per update, then close the wave in wave_placed, which adds vehicles.
 * can_gen_enemies tells waiting from placing, and number_to_generate counts down the soldiers
 * still to come. The vehicle counters are shared by wave_placed and the timed invoke_humvees and
 * invoke_heli, since all of them go through make_heli and make_humvee.
 */
#include "opponents/enemy_spawner.h"

#include "frontend/profile_keys.h"
#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "level/lookups.h"
#include "opponents/class_of_trans.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/current_prefs.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

int enemy_spawner::max_rockets = 0;

namespace {
constexpr int waiting_frames_before_check = 5;
constexpr float humvee_interval = 10.0f;  // seconds between the cars of invoke_humvees
constexpr float heli_interval = 12.0f;

int list_size(const class_of_trans* l) { return l != nullptr ? static_cast<int>(l->trasn.size()) : 0; }
}  // namespace

void enemy_spawner::register_statics() { km::static_fields::instance().add("enemy_spawner.max_rockets", &max_rockets); }

int enemy_spawner::entry(const std::vector<int>& per_level, int level, int fallback) {
  return level >= 0 && level < static_cast<int>(per_level.size()) ? per_level[static_cast<std::size_t>(level)]
                                                                  : fallback;
}

int enemy_spawner::helis() const { return entry(number_of_helis, level_number, 0); }
int enemy_spawner::humvees() const { return entry(number_of_humvees, level_number, 0); }

void enemy_spawner::on_create() {
  level_number = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  // The shorter array decides, so a level covered by only one of the two takes the fixed allowance
  // of 3.
  const int n = static_cast<int>(std::min(number_of_helis.size(), number_of_humvees.size()));
  if (level_number >= 0 && level_number < n) {
    max_rockets = helis() + humvees();
  } else {
    max_rockets = 3;
    km::log::info("problem is with the level number and array in enemy_spawner");
  }
  km::pref_store& prefs = km::prefs();
  if (!prefs.has_key(profile_keys::saved_missiles)) prefs.set_int(profile_keys::saved_missiles, 0);
  if (InGameGUI* h = find_hud(km::eng())) {
    hud = h;
    // The HUD gets the level's own rockets, before saved missiles are added below. With 2
    // helicopters, 1 humvee and 4 saved missiles it is given 3, while max_rockets ends at 7.
    h->total_level_rockets = max_rockets;
  } else {
    km::log::info("enemy spawner::: issue in finding ingamegui script");
  }
  max_rockets += prefs.get_int(profile_keys::saved_missiles, 0);
}

void enemy_spawner::on_start() {
  km::engine& e = km::eng();
  GameManager::waves_completed = false;
  waves_completed = false;
  can_gen_enemies = false;
  start_points.clear();
  if (km::game_object* env = e.find_with_tag(tags::env))
    if (const auto* rec = env->get_component<array_start_pos>()) start_points = rec->array_enemy_pos;
  start_count = static_cast<int>(start_points.size());
  // The content check refuses a level these arrays do not cover; a level number from outside
  // (a script, a stale profile) gets no waves rather than a read past the end.
  max_waves = entry(number_of_waves, level_number, 0);
  if (level_number >= static_cast<int>(number_of_waves.size()))
    km::log::error("{}: number_of_waves has no entry for level {}; no waves are sent", describe(), level_number);
  current_wave = 0;
  // Only the first start is random; make_humvee and make_heli then step through their lists in
  // turn.
  humvee_rand_pos = e.random().range(0, list_size(class_of_trans::find(e, tags::humvee_spawn_pos)));
  ran_heli_start_pos = e.random().range(0, list_size(class_of_trans::find(e, tags::heli_spawn_pos)));
  if (level_number >= 0 && level_number < static_cast<int>(max_number_of_waves.size())) {
    max_of_wave = max_number_of_waves[static_cast<std::size_t>(level_number)];
  } else {
    max_of_wave = e.random().range(10, 15);
    km::log::info("maximum number of waves is not defined in aray");
  }
}

void enemy_spawner::on_update() {
  km::engine& e = km::eng();
  // With max_waves at 0 this holds on the first update, so the level counts as completed without a
  // soldier placed.
  if (current_wave >= max_waves) {
    if (!GameManager::waves_completed) GameManager::waves_completed = true;
    waves_completed = true;
    return;
  }
  if (!can_gen_enemies) {
    // The count of waiting frames is never reset: after the first wave the check runs on every
    // waiting frame.
    if (++frame_counter < waiting_frames_before_check) return;
    // min_enemies is 0 unless set elsewhere, so the next wave waits for the last tagged soldier to
    // go.
    if (static_cast<int>(e.count_with_tag(tags::enemy_soldier)) > min_enemies) return;
    number_to_generate = max_of_wave;
    start_rand = 0;
    can_gen_enemies = true;
    if (km::game_object* voice = find_voice_object()) voice->send_message("play_wave_sound");
    return;
  }
  if (number_to_generate > 0) {
    // One soldier per update: a wave of 12 takes 12 updates, and the one after calls wave_placed.
    place_soldier();
    return;
  }
  wave_placed();
}

void enemy_spawner::place_soldier() {
  km::vec3 at = tf().position();
  if (start_count > 0) {
    // A start point that no longer resolves leaves the soldier at the spawner's own position.
    if (const km::game_object* p = start_points[static_cast<std::size_t>(start_rand)].get()) at = p->tf().position();
  } else if (!no_start_points_said_) {
    no_start_points_said_ = true;
    km::log::error("{}: the level record lists no soldier start points (array_enemy_pos); soldiers start here",
                   describe());
  }
  if (km::game_object* s = km::instantiate(soldier_prefab, at, km::identity())) {
    s->send_message("start_shooting", {}, km::send_options::dont_require_receiver);
    s->send_message("my_spawn_id", start_rand);
  }
  // Counted even when nothing was instantiated, so a wave cannot stall. With 3 start points
  // start_rand runs 0, 1, 2, 0 and so on.
  number_to_generate -= 1;
  start_rand = start_count > 0 ? (start_rand + 1) % start_count : 0;
}

void enemy_spawner::wave_placed() {
  can_gen_enemies = false;
  current_wave += 1;
  if (heli_generated < helis()) make_heli();
  if (humvee_generated < humvees()) make_humvee();
  if (current_wave < max_waves) return;
  GameManager::waves_completed = true;
  for (int left = humvees() - humvee_generated; left > 0; --left) make_humvee();
  // What the waves did not bring comes out now. With 2 waves and 3 helicopters, each wave adds one
  // and this loop the third. The count is fixed when the loop starts, so it ends even when a
  // missing prefab makes the call return without counting.
  for (int left = helis() - heli_generated; left > 0; --left) make_heli();
}

void enemy_spawner::make_heli() {
  if (!heli_prefab) return;
  km::engine& e = km::eng();
  const class_of_trans* starts = class_of_trans::find(e, tags::heli_spawn_pos);
  const int n = list_size(starts);
  // The list is looked up again on each call, so the stored index is brought within its current
  // length; with no starts the helicopter appears at the spawner.
  const int id = n > 0 ? ran_heli_start_pos % n : 0;
  const km::game_object* p = n > 0 ? starts->trasn[static_cast<std::size_t>(id)].get() : nullptr;
  km::game_object* h =
      km::instantiate(heli_prefab, p != nullptr ? p->tf().position() : tf().position(), km::identity());
  heli_generated += 1;
  if (h != nullptr) h->send_message("my_spawn_id", id);
  ran_heli_start_pos = n > 0 ? (id + 1) % n : 0;
}

void enemy_spawner::make_humvee() {
  if (!humvee_prefab) return;
  km::engine& e = km::eng();
  const class_of_trans* starts = class_of_trans::find(e, tags::humvee_spawn_pos);
  const int n = list_size(starts);
  const int id = n > 0 ? humvee_rand_pos % n : 0;
  const km::game_object* p = n > 0 ? starts->trasn[static_cast<std::size_t>(id)].get() : nullptr;
  km::game_object* c =
      km::instantiate(humvee_prefab, p != nullptr ? p->tf().position() : tf().position(), km::identity());
  humvee_generated += 1;
  if (c != nullptr) c->send_message("set_spawn_id", id);
  humvee_rand_pos = n > 0 ? (id + 1) % n : 0;
}

void enemy_spawner::invoke_humvees() {
  km::engine& e = km::eng();
  humvee_rand_pos = e.random().range(0, list_size(class_of_trans::find(e, tags::humvee_spawn_pos)));
  // Each car gets its own delay, at 10, 20, 30 seconds and so on, rather than a repeating timer.
  for (int i = 1; i <= humvees(); ++i) invoke("make_humvee", humvee_interval * static_cast<float>(i));
}

void enemy_spawner::invoke_heli() {
  for (int i = 1; i <= helis(); ++i) invoke("make_heli", heli_interval * static_cast<float>(i));
}

}  // namespace kestrelmoor
