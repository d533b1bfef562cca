// The level HUD on the object tagged "ingamegui" (beside GameManager): the kill counter, the
// health bar with its armour read-out, the consumable and cartridge counts, the headshot and
// civilian-hit markers, the pause/resume/restart/home/next/store buttons, and the level end:
// the coin award, the accuracy, the next level's unlock, the rating question, the rewarded
// doubling and the share reward.
//
// `Mode` is the play state other components consult before acting (-1 waiting for the start
// tap, 0 playing, 1 paused, 2 level over). While a HUD exists it is also the class-wide field
// "InGameGUI.Mode" of the runner and the inspector.
//
// Index of in_game_gui.cpp: [life] creation and the first frame, [play] counters, health,
// markers, fire, [buttons], [level end] award, accuracy, rating, [rewards] doubling and share.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"

namespace Tavix {
class TVXGameController;
}

namespace kestrelmoor {

class interactive_sound_player;
class ingame_music;

class InGameGUI : public km::behaviour {
  KM_COMPONENT(InGameGUI, km::behaviour)
 public:
  InGameGUI() = default;
  ~InGameGUI() override;

  // [shared play state] Run time, read and written by other components.
  int Mode = 0;
  bool can_fire = false;               // true 0.3 s of game time after the start tap
  bool should_show_crosshair = false;  // the rocket weapon's second weapon is selected
  bool red_cross_hair = false;         // the launcher's centre ray rests on an enemy
  int rocket_remaining = 0;            // rockets the player can still fire: the level's own and the stored ones
  // The level's own rockets (its helicopters and cars), set by the wave spawner before stored
  // rockets join the allowance; 0 in a level without one.
  int total_level_rockets = 0;

  // [content] Panels, labels and markers.
  km::ref<km::game_object> rocket_launcher_obj;
  km::ref<km::game_object> ingame_penel, pause_panel, level_success_panel, level_fail_panel, scrath_panel, store_panel,
      rate_us_panel, rate_us_check_panel, share_us_panel, share_added_coins, doubled_panel, loading_obj;
  km::ref<km::ui::text_label> enemies_killed_count, air_strike_count, medi_kit_count, armour_value_count,
      clipsize_count, headshot_count, double_coins_text, game_end_total_coins, game_end_enimies_killed_count,
      game_end_accuracy_count;
  km::ref<km::ui::text_label> rocket_count;   // the launcher's rockets left; absent without a launcher
  km::ref<km::ui::image> health_value_count;  // filled image: health over the player's maximum
  km::ref<km::game_object> armour_label, headshot_obj, misslife_obj, cross_obj;

  // [run time] Found at start and kept for the level.
  km::ref<Tavix::TVXGameController> gameControllerScript;  // on "env"
  // The in-level consumables' object (tagged "store_item_controller"), told by named message.
  km::ref<km::game_object> store_controller;
  km::ref<ingame_music> music_script;  // on "ingame_music"; may be absent
  km::ref<km::game_object> ads_obj;    // tagged "ads_obj"; may be absent
  bool is_game_ended = false;
  bool game_status = false;  // won
  int soldier_killed = 0;
  int infantry_units_killed = 0;
  int heli_destroyed = 0;
  int total_coins = 0;  // this level's award, later doubled or raised by sharing
  int player_health = 100;
  int shield_value = 0;  // armour: health above 100
  int level_no = 0;
  int total_air_strikes = 0;
  int total_medic_packs = 0;
  int total_shields = 0;
  int last_saved_missile_count = 0;

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void on_destroy() override;

  // [play]
  void update_soldier_killed();
  void do_headshot_things(interactive_sound_player* sound_player);
  // Shows the civilian-hit warning and keeps its cross over `focus` while the warning shows.
  void show_miss_life(km::game_object* focus);
  km::routine DoCrossWork(km::ref<km::game_object> focus);
  void health_changes(int overall_damage);
  void bullet_count_update(int ammo);
  // The rocket launcher's rockets left, at its start and after every rocket.
  void rocket_count_update(int rockets);
  void set_items_gui_values(int air_strikes, int medic_packs, int shields);
  void refresh_values();
  // 0.3 s of game time, then firing is allowed. The level starter runs it on itself:
  // `start_routine(gui->permit_to_fire())`; it ends quietly if this HUD is gone by then.
  km::routine permit_to_fire();
  void StartMusicClick(int i);
  void DoShoot();

  // [buttons]
  void paused_btn_pressed();
  void resume_pressed();
  void restart_btn_pressed();
  void home_btn_pressed();
  void next_button_pressed();
  void buy_button_pressed();
  void air_strike_pressed();
  void medi_kit_pressed();
  void rate_us_pressed();
  void open_more_games();
  void facebook();
  void check_for_rockets();
  void start_play();

  // [level end]
  void game_is_ended(bool status);
  void make_game_end_mode();
  void calculate_scores();
  void oprn_rate_check();
  void yes_or_no(int answer);
  void check_is_heyzap_avail();

  // [rewards]
  void reward_video_add_coins();
  void share_game();
  void share_add_coins();
  void simple_share();
  void share_close_btn();
  void ok_pressed_doubled();
  void ok_pressed_share_added_coins();

  // The HUD whose Mode "InGameGUI.Mode" shows, or null.
  static InGameGUI* live();
  // Registers "InGameGUI.Mode" before any HUD exists (it then reads the last HUD's state).
  static void register_mode_view();

 private:
  void open_store_over(km::ref<km::game_object>& return_to);
  void click_sound();
  void tell_loading_screen(std::string_view message, const km::message_arg& arg);
  void show_accuracy();
  bool controller_ready(const char* what);
  void place_cross(const km::game_object& focus);

  bool missing_controller_reported_ = false;
};

}  // namespace kestrelmoor
