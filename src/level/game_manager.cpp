/*
 * Clears the level counters, watches a wave level for its end and reports one result. Wins come
 * from on_update or player_won and losses from player_dead; each sets is_game_status and then
 * calls call_game_end, which latches on game_end_called, picks the voice line and delays the
 * message to the owner.
 */
#include "level/game_manager.h"

#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/static_fields.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

int GameManager::level_no = 0;
int GameManager::weapon_upgrade_no = 0;
int GameManager::humvee_destroyed = 0;
int GameManager::heli_destroyed = 0;
int GameManager::soldier_killed = 0;
bool GameManager::waves_completed = false;
int GameManager::headshot_count = 0;
int GameManager::total_bullets_fired = 0;
int GameManager::total_accurate_bullets = 0;
bool GameManager::game_over = false;

void GameManager::register_statics() {
  km::static_fields& s = km::static_fields::instance();
  s.add("GameManager.level_no", &level_no);
  s.add("GameManager.weapon_upgrade_no", &weapon_upgrade_no);
  s.add("GameManager.humvee_destroyed", &humvee_destroyed);
  s.add("GameManager.heli_destroyed", &heli_destroyed);
  s.add("GameManager.soldier_killed", &soldier_killed);
  s.add("GameManager.waves_completed", &waves_completed);
  s.add("GameManager.headshot_count", &headshot_count);
  s.add("GameManager.total_bullets_fired", &total_bullets_fired);
  s.add("GameManager.total_accurate_bullets", &total_accurate_bullets);
  s.add("GameManager.game_over", &game_over);
}

// Class-wide counts survive a scene load, so the last level's are cleared here. level_no stays,
// because game_starter::on_create reads it.
void GameManager::on_create() {
  humvee_destroyed = 0;
  heli_destroyed = 0;
  soldier_killed = 0;
  total_accurate_bullets = 0;
  headshot_count = 0;
  total_bullets_fired = 0;
}

void GameManager::on_start() {
  headshot_count = 0;
  humvee_destroyed = 0;
  heli_destroyed = 0;
  soldier_killed = 0;
  // A true left from the last level would let on_update declare a win before any wave: no soldiers
  // yet, and maxima of 0 already met.
  waves_completed = false;
  is_game_end = false;
}

// The wave-level end: every wave sent, nobody left standing, the required vehicles down.
// Counting tagged objects is costly, so it runs every sixth frame.
void GameManager::on_update() {
  if (is_game_end || !waves_completed) return;
  // Frames count only once waves_completed is set: five return here, the sixth runs the test.
  if (++counter < 6) return;
  counter = 0;
  // A maximum of 0 is met from the start, so a level without vehicles ends on the soldier count
  // alone.
  if (km::eng().count_with_tag(tags::enemy_soldier) == 0 && humvee_destroyed >= max_humvee &&
      heli_destroyed >= max_heli) {
    is_game_end = true;
    is_game_status = true;
    call_game_end();
  }
}

void GameManager::player_dead() {
  game_over = true;
  is_game_status = false;
  call_game_end();
}

void GameManager::player_won() {
  game_over = true;
  is_game_status = true;
  call_game_end();
}

void GameManager::call_game_end() {
  if (game_end_called) return;
  game_over = true;
  game_end_called = true;
  // Reached by name: the string must match the message name registered for GameManager.
  invoke("send_msg_for_game_end", 2.5f);
  if (km::game_object* voice = find_voice_object()) {
    voice->send_message(is_game_status ? "play_mission_accomplished" : "play_generic_mission_fail");
  }
}

// Reads is_game_status now, not when the end was called: a later win or loss within the
// 2.5 s decides the result.
void GameManager::send_msg_for_game_end() { owner().send_message("game_is_ended", is_game_status); }

}  // namespace kestrelmoor
