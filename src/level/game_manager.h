// The level counters that outlive a level, and the relay that turns the first win or loss
// into one delayed "game_is_ended" for the HUD on the same object.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class GameManager : public km::behaviour {
  KM_COMPONENT(GameManager, km::behaviour)
 public:
  // Class-wide: one copy for the whole program, kept across scene loads.
  static int level_no;  // counted from 1; 0 none chosen yet (played as 1)
  static int weapon_upgrade_no;
  static int humvee_destroyed;
  static int heli_destroyed;
  static int soldier_killed;
  static bool waves_completed;
  static int headshot_count;
  static int total_bullets_fired;
  static int total_accurate_bullets;
  static bool game_over;

  int counter = 0;           // internal: frames since the last end test
  bool is_game_end = false;  // internal
  int max_humvee = 0;
  int max_heli = 0;
  bool game_end_called = false;  // internal
  bool is_game_status = false;   // won

  void on_create() override;
  void on_start() override;
  void on_update() override;

  void player_dead();
  void player_won();
  void call_game_end();
  void send_msg_for_game_end();
  bool is_game_ended() const { return game_end_called; }

  // Registers the class-wide fields under "GameManager.NAME" for the runner and the inspector.
  static void register_statics();
};

}  // namespace kestrelmoor
