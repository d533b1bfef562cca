/*
 * Ties text names to the fields and operations of the HUD, the sounds, the music and the player's
 * damage account, and gives the whole folder one entry point that fills a single table once. A
 * builder chain pairs a member pointer with a string: content supplies values through field
 * entries, internal entries expose run-time state, and a named send such as health_changes arrives
 * at a message entry. The compiler does not check the strings against the members, so an entry and
 * its senders must agree letter for letter. register_sniper_types opens the table, runs the
 * helpers and then the rifle rig's registration; unregister_sniper_types takes the entries back.
 */
#include "sniper/register.h"

#include "level/tvx_game_controller.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"
#include "sniper/audio_pause.h"
#include "sniper/fire_control.h"
#include "sniper/in_game_gui.h"
#include "sniper/ingame_music.h"
#include "sniper/interactive_sound.h"
#include "sniper/play_fx.h"
#include "sniper/player_damage_controller.h"

namespace kestrelmoor {

namespace {

// The HUD receives messages from other components and from its own buttons, and both kinds use the
// same sort of entry; the two groups below differ only in who sends. A button handler without an
// entry here could still be called from C++, but no text name would lead to it.
void register_hud() {
  using G = InGameGUI;
  // Entries repeat the members' spelling, as in ingame_penel, scrath_panel and oprn_rate_check, so
  // changing a string alone would cut off content or a sender that uses the present text.
  // ingame_penel also has a direct reader: player_damage_controller takes it at start when its own
  // panel is unset. health_changes is sent a whole number, because the sender casts its total to
  // int: 37.9 damage arrives as 37.
  km::type_builder<G>()
      // content
      .field<&G::rocket_launcher_obj>("rocket_launcher_obj")
      .field<&G::ingame_penel>("ingame_penel")
      .field<&G::pause_panel>("pause_panel")
      .field<&G::level_success_panel>("level_success_panel")
      .field<&G::level_fail_panel>("level_fail_panel")
      .field<&G::scrath_panel>("scrath_panel")
      .field<&G::store_panel>("store_panel")
      .field<&G::rate_us_panel>("rate_us_panel")
      .field<&G::rate_us_check_panel>("rate_us_check_panel")
      .field<&G::share_us_panel>("share_us_panel")
      .field<&G::share_added_coins>("share_added_coins")
      .field<&G::doubled_panel>("doubled_panel")
      .field<&G::loading_obj>("loading_obj")
      .field<&G::enemies_killed_count>("enemies_killed_count")
      .field<&G::air_strike_count>("air_strike_count")
      .field<&G::medi_kit_count>("medi_kit_count")
      .field<&G::rocket_count>("rocket_count")
      .field<&G::armour_value_count>("armour_value_count")
      .field<&G::clipsize_count>("clipsize_count")
      .field<&G::headshot_count>("headshot_count")
      .field<&G::double_coins_text>("double_coins_text")
      .field<&G::game_end_total_coins>("game_end_total_coins")
      .field<&G::game_end_enimies_killed_count>("game_end_enimies_killed_count")
      .field<&G::game_end_accuracy_count>("game_end_accuracy_count")
      .field<&G::health_value_count>("health_value_count")
      .field<&G::armour_label>("armour_label")
      .field<&G::headshot_obj>("headshot_obj")
      .field<&G::misslife_obj>("misslife_obj")
      .field<&G::cross_obj>("cross_obj")
      // run time
      .internal<&G::Mode>("Mode")
      .internal<&G::can_fire>("can_fire")
      .internal<&G::should_show_crosshair>("should_show_crosshair")
      .internal<&G::red_cross_hair>("red_cross_hair")
      .internal<&G::rocket_remaining>("rocket_remaining")
      .internal<&G::total_level_rockets>("total_level_rockets")
      .internal<&G::gameControllerScript>("gameControllerScript")
      .internal<&G::store_controller>("store_controller")
      .internal<&G::music_script>("music_script")
      .internal<&G::ads_obj>("ads_obj")
      .internal<&G::is_game_ended>("is_game_ended")
      .internal<&G::game_status>("game_status")
      .internal<&G::soldier_killed>("soldier_killed")
      .internal<&G::infantry_units_killed>("infantry_units_killed")
      .internal<&G::heli_destroyed>("heli_destroyed")
      .internal<&G::total_coins>("total_coins")
      .internal<&G::player_health>("player_health")
      .internal<&G::shield_value>("shield_value")
      .internal<&G::level_no>("level_no")
      .internal<&G::total_air_strikes>("total_air_strikes")
      .internal<&G::total_medic_packs>("total_medic_packs")
      .internal<&G::total_shields>("total_shields")
      .internal<&G::last_saved_missile_count>("last_saved_missile_count")
      // messages from other components
      .message<&G::game_is_ended>("game_is_ended")
      .message<&G::update_soldier_killed>("update_soldier_killed")
      .message<&G::do_headshot_things>("do_headshot_things")
      .message<&G::show_miss_life>("show_miss_life")
      .message<&G::DoCrossWork>("DoCrossWork")
      .message<&G::health_changes>("health_changes")
      .message<&G::bullet_count_update>("bullet_count_update")
      .message<&G::refresh_values>("refresh_values")
      .message<&G::rocket_count_update>("rocket_count_update")
      .message<&G::permit_to_fire>("permit_to_fire")
      .message<&G::StartMusicClick>("StartMusicClick")
      .message<&G::reward_video_add_coins>("reward_video_add_coins")
      .message<&G::start_play>("start_play")
      .message<&G::make_game_end_mode>("make_game_end_mode")
      .message<&G::calculate_scores>("calculate_scores")
      .message<&G::oprn_rate_check>("oprn_rate_check")
      .message<&G::check_is_heyzap_avail>("check_is_heyzap_avail")
      .message<&G::share_add_coins>("share_add_coins")
      // buttons
      .message<&G::DoShoot>("DoShoot")
      .message<&G::paused_btn_pressed>("paused_btn_pressed")
      .message<&G::resume_pressed>("resume_pressed")
      .message<&G::restart_btn_pressed>("restart_btn_pressed")
      .message<&G::home_btn_pressed>("home_btn_pressed")
      .message<&G::next_button_pressed>("next_button_pressed")
      .message<&G::buy_button_pressed>("buy_button_pressed")
      .message<&G::air_strike_pressed>("air_strike_pressed")
      .message<&G::medi_kit_pressed>("medi_kit_pressed")
      .message<&G::rate_us_pressed>("rate_us_pressed")
      .message<&G::yes_or_no>("yes_or_no")
      .message<&G::share_game>("share_game")
      .message<&G::simple_share>("simple_share")
      .message<&G::share_close_btn>("share_close_btn")
      .message<&G::ok_pressed_doubled>("ok_pressed_doubled")
      .message<&G::ok_pressed_share_added_coins>("ok_pressed_share_added_coins")
      .message<&G::open_more_games>("open_more_games")
      .message<&G::facebook>("facebook")
      .message<&G::check_for_rockets>("check_for_rockets");
}

// Clip names and message names follow no common rule: the clip is dont_waste_bullet but the
// message is play_dont_waste_bulet, and try_some_time stands beside try_some_othertime. Copy the
// message text from here when sending; putting play_ in front of a clip's name does not reliably
// give an entry that exists.
void register_voice() {
  using V = interactive_sound_player;
  // play_kill_em_all and play_kill_them_all are separate entries with separate handlers, although
  // there is one kill_them_all clip, so both texts must stay. heli_destroy_sound_func cannot
  // simply take the name of its clip, since a class may not have a data member and a function with
  // the same name.
  km::type_builder<V>()
      .field<&V::zoom_in>("zoom_in")
      .field<&V::zoom_out>("zoom_out")
      .field<&V::pointer>("pointer")
      .field<&V::enemy_die_sound>("enemy_die_sound")
      .field<&V::mans_left>("mans_left")
      .field<&V::fail_music>("fail_music")
      .field<&V::success_music>("success_music")
      .field<&V::looser>("looser")
      .field<&V::mission_accom>("mission_accom")
      .field<&V::open_fire>("open_fire")
      .field<&V::random_military_sound>("random_military_sound")
      .field<&V::request_air_support>("request_air_support")
      .field<&V::you_not_forjob>("you_not_forjob")
      .field<&V::under_heavy_fire>("under_heavy_fire")
      .field<&V::spotted_sound>("spotted_sound")
      .field<&V::generic_mission_fail>("generic_mission_fail")
      .field<&V::wave_sounds>("wave_sounds")
      .field<&V::you_are_notgood>("you_are_notgood")
      .field<&V::dont_waste_bullet>("dont_waste_bullet")
      .field<&V::golden_bullet>("golden_bullet")
      .field<&V::head_shot>("head_shot")
      .field<&V::kill_them_all>("kill_them_all")
      .field<&V::shoot_for_head>("shoot_for_head")
      .field<&V::try_again>("try_again")
      .field<&V::try_some_time>("try_some_time")
      .field<&V::barrel_blast>("barrel_blast")
      .field<&V::fire_sound>("fire_sound")
      .field<&V::heli_destroy_sound>("heli_destroy_sound")
      .field<&V::random_vocals>("random_vocals")
      .field<&V::generic_vol>("generic_vol")
      .internal<&V::audio_player>("audio_player")
      .internal<&V::is_queued>("is_queued")
      .internal<&V::queued_clip>("queued_clip")
      .internal<&V::current_clip>("current_clip")
      .internal<&V::first_not_play>("first_not_play")
      .message<&V::play_zoom_in>("play_zoom_in")
      .message<&V::play_zoom_out>("play_zoom_out")
      .message<&V::play_pointer>("play_pointer")
      .message<&V::play_enemy_die_sound>("play_enemy_die_sound")
      .message<&V::play_mans_left>("play_mans_left")
      .message<&V::play_you_spotted>("play_you_spotted")
      .message<&V::play_fail>("play_fail")
      .message<&V::play_success>("play_success")
      .message<&V::play_looser>("play_looser")
      .message<&V::play_mission_accomplished>("play_mission_accomplished")
      .message<&V::play_open_fire>("play_open_fire")
      .message<&V::play_random_military_sound>("play_random_military_sound")
      .message<&V::play_request_air_support>("play_request_air_support")
      .message<&V::play_under_heavyfire>("play_under_heavyfire")
      .message<&V::play_spotted_sound>("play_spotted_sound")
      .message<&V::play_generic_mission_fail>("play_generic_mission_fail")
      .message<&V::play_wave_sound>("play_wave_sound")
      .message<&V::play_youare_notforjob>("play_youare_notforjob")
      .message<&V::play_youare_notgood>("play_youare_notgood")
      .message<&V::play_dont_waste_bulet>("play_dont_waste_bulet")
      .message<&V::play_golden_shot>("play_golden_shot")
      .message<&V::play_head_shot>("play_head_shot")
      .message<&V::play_kill_em_all>("play_kill_em_all")
      .message<&V::play_kill_them_all>("play_kill_them_all")
      .message<&V::play_shoot_for_head>("play_shoot_for_head")
      .message<&V::play_try_again>("play_try_again")
      .message<&V::try_some_othertime>("try_some_othertime")
      .message<&V::barrel_shot_sound>("barrel_shot_sound")
      .message<&V::play_fire_sound>("play_fire_sound")
      .message<&V::heli_destroy_sound_func>("heli_destroy_sound_func")
      .message<&V::random_vocals_sounds>("random_vocals_sounds");
}

// play_fxx and play_fx share four message names: play_click_sound, Click, zoom_pressed and
// zoom_slider. A sender therefore need not know which of the two sets the camera's object carries,
// as long as those four stay in both chains.
void register_effects() {
  using X = play_fxx;
  // zoom_pressed, zoom_slider and play_player_killed_sound have empty bodies here, yet they are
  // entered so that a send of those names finds a receiver. Dropping an entry because its function
  // does nothing would change that for any send that requires one.
  km::type_builder<X>()
      .field<&X::click>("click")
      .field<&X::air_strike_sound>("air_strike_sound")
      .field<&X::request_air_strike>("request_air_strike")
      .field<&X::open_fire>("open_fire")
      .field<&X::mission_accomplish>("mission_accomplish")
      .field<&X::under_heavy_fire>("under_heavy_fire")
      .field<&X::player_killed>("player_killed")
      .field<&X::play_sound>("play_sound")
      .message<&X::Click>("Click")
      .message<&X::play_btn_pressed>("play_btn_pressed")
      .message<&X::play_click_sound>("play_click_sound")
      .message<&X::zoom_pressed>("zoom_pressed")
      .message<&X::zoom_slider>("zoom_slider")
      .message<&X::play_air_strike_sound>("play_air_strike_sound")
      .message<&X::play_request_air_strike>("play_request_air_strike")
      .message<&X::play_open_fire_sound>("play_open_fire_sound")
      .message<&X::play_mission_accomplish_sound>("play_mission_accomplish_sound")
      .message<&X::play_under_heavy_fire>("play_under_heavy_fire")
      .message<&X::play_player_killed_sound>("play_player_killed_sound");

  // This set has no play_player_killed_sound entry. player_damage_controller sends that name to
  // the camera with dont_require_receiver, so a camera that carries only this set simply stays
  // silent at the player's death.
  km::type_builder<play_fx>()
      .field<&play_fx::click_sound>("click_sound")
      .field<&play_fx::_Zoom_sound>("_Zoom_sound")
      .field<&play_fx::_slider_sound>("_slider_sound")
      .message<&play_fx::play_click_sound>("play_click_sound")
      .message<&play_fx::Click>("Click")
      .message<&play_fx::zoom_pressed>("zoom_pressed")
      .message<&play_fx::zoom_slider>("zoom_slider");

  // The clips are three separate fields, not a list, so a further piece of music needs both a new
  // member and a new entry here.
  km::type_builder<ingame_music>()
      .field<&ingame_music::clip1>("clip1")
      .field<&ingame_music::clip2>("clip2")
      .field<&ingame_music::clip3>("clip3")
      .message<&ingame_music::change_music>("change_music");

  // isMusic is set from content and has no message beside it, so a text name can give this
  // component its value but cannot ask it to act.
  km::type_builder<AudioPause>().field<&AudioPause::isMusic>("isMusic");
}

// Hits, medic kits and a forced kill all come in by name. The two timed routines need no entry:
// start_routine is handed the coroutine itself, and the text beside it is the key that
// stop_routine uses later to end the recovery window.
void register_player_damage() {
  using P = player_damage_controller;
  // on_start overwrites level_no and healed_time, which is why they are internal: level 0 counts
  // as 1 and gives 1.15 s, level 10 gives 0.7 s, and from level 18 on the clamp holds 0.3 s.
  // use_medic_kit clears overall_damage but not is_player_dead, so a kit used after the total has
  // reached 100 revives nobody. kill_the_player waits 0.25 s and then 1.2 s before it deals 1000,
  // which counts as a heavy hit and so gets through an open recovery window.
  km::type_builder<P>()
      .field<&P::damage_shower_texture>("damage_shower_texture")
      .field<&P::scraths>("scraths")
      .field<&P::ingame_panel>("ingame_panel")
      .internal<&P::overall_damage>("overall_damage")
      .internal<&P::can_damage>("can_damage")
      .internal<&P::is_player_dead>("is_player_dead")
      .internal<&P::r>("r")
      .internal<&P::g>("g")
      .internal<&P::b>("b")
      .internal<&P::gui_obj>("gui_obj")
      .internal<&P::level_no>("level_no")
      .internal<&P::healed_time>("healed_time")
      .message<&P::make_damage>("make_damage")
      .message<&P::use_medic_kit>("use_medic_kit")
      .message<&P::kill_the_player>("kill_the_player");
}

}  // namespace

// constinit has the table initialised at compile time, before the constructor of any global runs,
// so a registration during start-up cannot meet an unbuilt table. Being static, it can be named
// only in this file.
static constinit km::registration_table types_table;

// A new component of this folder needs a chain in one of these helpers, or a line of its own
// beside fire_control's, so that the once-only check and the later unregistering cover it too.
void register_sniper_types() {
  // This has to be a named local that lives to the end of the function: the helpers are given no
  // table, and the life of this object is what ties their entries to types_table. On a second call
  // it tests false and the function leaves before any builder runs, so no type is entered twice.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  register_hud();
  // Runs inside the same filling as the HUD's chain, so what the class registers for itself here
  // belongs to the same table.
  InGameGUI::register_mode_view();
  register_voice();
  register_effects();
  register_player_damage();
  // With no field or message chained on, this makes the type itself known but opens none of its
  // members to a text name.
  km::type_builder<fire_control>();
  // This function has no guard of its own, so the call must stay below the check and within the
  // life of fill.
  register_rifle_types();
}

// This covers the rifle rig's types as well, since they are entered during the same filling.
// Without this call in between, a repeated register_sniper_types returns early and changes
// nothing.
void unregister_sniper_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
