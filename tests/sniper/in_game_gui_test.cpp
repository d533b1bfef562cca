// The HUD during play: its start, the play state and its class-wide view, the health bar and
// armour, the counters, the markers, fire input, the routine that allows firing, and every
// button of the play, pause and store screens.
#include "sniper/in_game_gui.h"

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "hud_fixture.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "level/level_seams.h"
#include "platform/core/static_fields.h"
#include "platform/input/input.h"
#include "sniper/ingame_music.h"
#include "sniper/interactive_sound.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;
using kestrelmoor::GameManager1;
using kestrelmoor::InGameGUI;
namespace keys = kestrelmoor::profile_keys;

class HudStart : public hud_fixture {};

// Creation alone already clears game_over, shows 0 kills and sets the screen. After the first
// frame the HUD also holds the level number and the 3 stored rockets, and both kill counters show
// 4 soldiers plus 1 helicopter, 5.
TEST_F(HudStart, CreationAndTheFirstFrameSetThePlayUp) {
  GameManager::game_over = true;
  GameManager::level_no = 6;
  GameManager::soldier_killed = 4;
  GameManager::heli_destroyed = 1;
  prefs().set_int(keys::saved_missiles, 3);
  // The shared allowance of 8 is the level's 5 rockets plus the 3 stored ones, so a HUD that
  // copied it into total_level_rockets would hold 8 below instead of 5.
  scoped_static<int> max_rockets("enemy_spawner.max_rockets", 8);
  InGameGUI& g = build_hud();
  g.total_level_rockets = 5;  // the level's own rockets, as the wave spawner writes them
  EXPECT_EQ(g.Mode, 0);
  EXPECT_FALSE(GameManager::game_over) << "a new level is not over";
  EXPECT_EQ(text(g.enemies_killed_count), "0");
  const auto& screen = session_->input()->screen;
  EXPECT_EQ(screen.sleep_timeout, km::input::screen_settings::never_sleep);
  EXPECT_EQ(screen.orientation, km::input::screen_orientation::landscape_left);

  frames(1);
  EXPECT_EQ(g.level_no, 6);
  EXPECT_EQ(g.total_level_rockets, 5) << "the shared allowance (stored rockets included) is not the level's own";
  EXPECT_EQ(g.last_saved_missile_count, 3);
  EXPECT_FALSE(g.can_fire);
  EXPECT_EQ(prefs().get_int(keys::video_watched, -1), 0);
  EXPECT_EQ(text(g.enemies_killed_count), "5") << "helicopters count as kills";
  EXPECT_EQ(text(g.game_end_enimies_killed_count), "5");
}

// Start-up writes 0 to video_watched only when the key is missing, as in the test above; a stored
// 1 has to survive it.
TEST_F(HudStart, AWatchedVideoMarkIsKept) {
  prefs().set_int(keys::video_watched, 1);
  build_hud();
  frames(1);
  EXPECT_EQ(prefs().get_int(keys::video_watched), 1);
}

// The class-wide name has to outlive any one HUD. While a HUD lives, the name and its Mode are one
// value in both directions (-1 read out, 1 written in). Once the HUD is destroyed the name keeps
// the last value, 1, and a later write must not reach the freed object.
TEST_F(HudStart, ModeIsTheClassWideFieldOfTheLiveHudAndKeepsTheLastStateAfterIt) {
  auto& statics = km::static_fields::instance();
  // Named before any HUD exists, so that a script can name it before loading a level.
  EXPECT_TRUE(statics.contains("InGameGUI.Mode"));
  InGameGUI& g = build_hud();
  frames(1);
  g.Mode = -1;
  EXPECT_EQ(statics.get("InGameGUI.Mode"), km::static_value(-1));
  ASSERT_TRUE(statics.set("InGameGUI.Mode", 1));
  EXPECT_EQ(g.Mode, 1) << "the runner's writes reach the live HUD";
  e().destroy(g.owner());
  frames(1);
  EXPECT_EQ(statics.get("InGameGUI.Mode"), km::static_value(1));
  ASSERT_TRUE(statics.set("InGameGUI.Mode", 0));  // writes no freed HUD
  EXPECT_EQ(InGameGUI::live(), nullptr);
}

// Loading the scene replaces the first HUD, and the name must then follow the second. Mode is
// written on the new object and read back by name, which would not give 2 if the name were still
// tied to the old one.
TEST_F(HudStart, ASceneReloadPointsTheFieldAtTheNewHud) {
  build_hud();
  frames(1);
  ASSERT_TRUE(session_->scenes()->load_now("1"));
  InGameGUI& fresh = build_hud();
  fresh.Mode = 2;
  EXPECT_EQ(km::static_fields::instance().get("InGameGUI.Mode"), km::static_value(2));
}

// [health]

struct health_case {
  const char* name;
  bool rail;  // false: a wave level, no rail player
  int health, health_max, damage;
  // Expected share of the bar, (health - damage) / health_max. It is not clamped: 40 - 50 of 100
  // gives -0.1, and 130 of 100 gives 1.3.
  float fill;
  // What is left is held between 0 and 100 for the shown number, and the part above 100 becomes
  // armour: 130 splits into 100 and 30.
  int shown_health, armour;
};
// GoogleTest uses this to print a parameter by its case name; without it the struct would appear
// as raw bytes.
void PrintTo(const health_case& c, std::ostream* os) { *os << c.name; }

class HudHealth : public hud_fixture, public ::testing::WithParamInterface<health_case> {};

TEST_P(HudHealth, FillsTheBarAndShowsArmourAbove100) {
  const health_case& c = GetParam();
  if (c.rail) build_rail();
  InGameGUI& g = build_hud();
  frames(1);
  if (c.rail) {
    player_->health = c.health;
    player_->healthMax = c.health_max;
  }
  // The damage is handed over beside the player's health and not taken off it beforehand, so 80
  // health with 20 damage must show 60.
  g.health_changes(c.damage);
  EXPECT_FLOAT_EQ(g.health_value_count->fill_amount, c.fill);
  EXPECT_EQ(g.player_health, c.shown_health);
  EXPECT_EQ(g.shield_value, c.armour);
  EXPECT_EQ(shown(g.armour_label), c.armour > 0);
  if (c.armour > 0) {
    EXPECT_EQ(text(g.armour_value_count), std::to_string(c.armour));
  }
}

// The cases sit on the edges: 101 is the least health that shows armour and 100 the most that
// shows none. The wave case ignores its two zero health fields and starts from 100, so 30 damage
// leaves 70 and a fill of 0.7.
INSTANTIATE_TEST_SUITE_P(Cases, HudHealth,
                         ::testing::Values(health_case{"armour_above_the_maximum", true, 130, 100, 0, 1.3f, 100, 30},
                                           health_case{"more_damage_than_health", true, 40, 100, 50, -0.1f, 0, 0},
                                           health_case{"one_point_of_armour", true, 101, 100, 0, 1.01f, 100, 1},
                                           health_case{"full_health", true, 100, 100, 0, 1.0f, 100, 0},
                                           health_case{"hurt", true, 80, 100, 20, 0.6f, 60, 0},
                                           health_case{"wave_level_counts_down_from_100", false, 0, 0, 30, 0.7f, 70,
                                                       0}),
                         [](const auto& i) { return std::string(i.param.name); });

// The label has to go away again, not only appear. 130 health gives 30 armour, then 40 damage
// leaves 90, below 100. The ASSERT in between makes sure the label was up, so that hidden
// afterwards means switched off.
TEST_F(HudHealth, ArmourGoneHidesItsLabel) {
  build_rail();
  InGameGUI& g = build_hud();
  frames(1);
  player_->health = 130;
  player_->healthMax = 100;
  g.health_changes(0);
  ASSERT_TRUE(shown(g.armour_label));
  g.health_changes(40);
  EXPECT_FALSE(shown(g.armour_label));
  EXPECT_EQ(g.player_health, 90);
}

// Nothing here calls health_changes; the player's own ChangeHealth has to reach the HUD. With a
// maximum of 10, the changes -3, -3, +2 and 0 leave 7, 4, 6 and 6, hence the fills.
TEST_F(HudHealth, TheBarFollowsTheRailPlayersOwnHealthChanges) {
  build_rail(10);
  InGameGUI& g = build_hud();
  frames(1);
  ASSERT_EQ(player_->healthMax, 10);
  const struct {
    int change;
    float fill;
  } steps[] = {{-3, 0.7f}, {-3, 0.4f}, {2, 0.6f}, {0, 0.6f}};
  for (const auto& s : steps) {
    // No frame runs between the steps, so the timer is cleared by hand and one hit cannot
    // influence the next.
    player_->hurtTimeCount = 0.0f;
    player_->ChangeHealth(s.change);
    EXPECT_FLOAT_EQ(g.health_value_count->fill_amount, s.fill) << "after " << s.change;
  }
}

// [counters and markers]

class HudPlay : public hud_fixture {};

// Two of these updates arrive through send_message, so renaming their methods would still compile
// but break the callers. The kill counter takes no argument and adds the class-wide totals, 6 + 2
// = 8; the others show what they are handed.
TEST_F(HudPlay, CountersShowWhatTheyAreGiven) {
  InGameGUI& g = build_hud();
  frames(1);
  GameManager::soldier_killed = 6;
  GameManager::heli_destroyed = 2;
  g.owner().send_message("update_soldier_killed");
  EXPECT_EQ(text(g.enemies_killed_count), "8");
  g.owner().send_message("bullet_count_update", 4);
  EXPECT_EQ(text(g.clipsize_count), "4");
  g.set_items_gui_values(2, 3, 1);
  EXPECT_EQ(text(g.air_strike_count), "2");
  EXPECT_EQ(text(g.medi_kit_count), "3");
  EXPECT_EQ(g.total_shields, 1);
}

// The source does not play on awake, so a playing source means that the cue ran. Starting the
// count at 2 shows that the HUD adds one to it and does not just set it.
TEST_F(HudPlay, AHeadshotShowsTheBadgeCountsAndSpeaks) {
  km::game_object& v = make("Voice");
  auto* src = v.add_component<km::audio_source>();
  src->play_on_awake = false;
  auto* sound = v.add_component<kestrelmoor::interactive_sound_player>();
  sound->head_shot = silence(22050);
  InGameGUI& g = build_hud();
  frames(1);
  GameManager::headshot_count = 2;
  g.do_headshot_things(sound);
  EXPECT_TRUE(shown(g.headshot_obj));
  EXPECT_EQ(GameManager::headshot_count, 3);
  EXPECT_TRUE(src->is_playing());
}

TEST_F(HudPlay, TheCivilianCrossFollowsUntilTheWarningIsHidden) {
  InGameGUI& g = build_hud();
  frames(1);
  km::game_object& civilian = make("Civilian");
  civilian.tf().set_position(km::vec3(0.0f, 0.0f, 10.0f));
  const km::camera* cam = km::camera::main();
  ASSERT_NE(cam, nullptr);
  // Works out the expected place from where the civilian is at the moment of the call. The cross
  // takes only x and y from the projected point, so z is set to 0.
  auto screen_of = [&] {
    const km::vec3 p = cam->world_to_screen_point(civilian.tf().position());
    return km::vec3(p.x, p.y, 0.0f);
  };

  g.owner().send_message("show_miss_life", km::ref<km::game_object>(&civilian));
  EXPECT_TRUE(shown(g.misslife_obj));
  EXPECT_EQ(g.cross_obj->tf().position(), screen_of()) << "placed at once";
  civilian.tf().set_position(km::vec3(2.0f, 1.0f, 10.0f));
  frames(1);
  EXPECT_EQ(g.cross_obj->tf().position(), screen_of()) << "and moved on the next frame";
  civilian.tf().set_position(km::vec3(-3.0f, 0.0f, 12.0f));
  frames(1);
  EXPECT_EQ(g.cross_obj->tf().position(), screen_of());

  g.misslife_obj->set_active(false);
  frames(1);  // the last follow step sees the warning hidden and ends
  const km::vec3 last = g.cross_obj->tf().position();
  // If the follow were still running, this move would drag the cross along within the next three
  // frames.
  civilian.tf().set_position(km::vec3(4.0f, 0.0f, 10.0f));
  frames(3);
  EXPECT_EQ(g.cross_obj->tf().position(), last);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// The civilian is destroyed while the warning is still up, so the follow step meets a reference to
// nothing. It has to leave the cross at its last place, without an error line, and not read the
// position of a freed object.
TEST_F(HudPlay, ACrossWhoseCivilianIsGoneStaysWhileTheWarningShows) {
  InGameGUI& g = build_hud();
  frames(1);
  km::game_object& civilian = make("Civilian");
  civilian.tf().set_position(km::vec3(1.0f, 0.0f, 10.0f));
  g.show_miss_life(&civilian);
  const km::vec3 placed = g.cross_obj->tf().position();
  e().destroy(civilian);
  frames(5);
  EXPECT_EQ(g.cross_obj->tf().position(), placed);
  EXPECT_TRUE(errors().empty());
}

TEST_F(HudPlay, TheFKeyAndTheFireButtonShootThroughTheLevelController) {
  build_rail();
  InGameGUI& g = build_hud();
  frames(1);
  const Tavix::TVXWeapon* rifle = player_->current_weapon();  // the level's own copy of the weapon
  ASSERT_NE(rifle, nullptr);
  const int loaded = rifle->ammoCount;
  // Two shots follow, so more than two rounds keep the weapon from running empty and each count
  // stays a plain subtraction.
  ASSERT_GT(loaded, 2);
  session_->input()->inject({km::input::event::kind::key_down, "f"});
  frames(1);
  EXPECT_EQ(rifle->ammoCount, loaded - 1);
  frames(2);
  EXPECT_EQ(rifle->ammoCount, loaded - 1) << "a held key fires once, on its press";
  session_->input()->inject({km::input::event::kind::key_up, "f"});
  frames(1);
  g.owner().send_message("DoShoot");
  EXPECT_EQ(rifle->ammoCount, loaded - 2);
}

// No rail level is built, so the search for the controller fails. The second shot must not repeat
// the complaint: the whole list of errors is compared, and two lines would fail the test.
TEST_F(HudPlay, FiringWithoutALevelControllerIsOneErrorLine) {
  InGameGUI& g = build_hud();
  frames(1);
  g.DoShoot();
  g.DoShoot();
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "InGameGUI on \"HUD\": the fire button needs the TVXGameController on the object tagged "
                          "\"env\"; none was found"});
}

// [permit to fire]

class HudPermitToFire : public hud_fixture {
 protected:
  // The level starter runs the HUD's routine on itself.
  km::component& starter() { return *make("Starter").add_component<message_record>(); }
};

// At 60 frames a second 0.3 s is 18 frames. The checks come at 16 and 20, two frames either side,
// so the test does not hang on the exact frame in which the routine wakes.
TEST_F(HudPermitToFire, FiringIsAllowedAfterAPointThreeSecondDelay) {
  InGameGUI& g = build_hud();
  frames(1);
  starter().start_routine(g.permit_to_fire());
  frames(16);
  EXPECT_FALSE(g.can_fire);
  frames(4);
  EXPECT_TRUE(g.can_fire);
}

// Only unpaused frames count towards the 18: 10 before the pause and 6 after it make 16, still too
// few, and 4 more make 20. The 120 paused frames would have ended the delay long before if it did
// not follow game time.
TEST_F(HudPermitToFire, APauseDuringTheDelayHoldsItUntilResume) {
  InGameGUI& g = build_hud();
  frames(1);
  starter().start_routine(g.permit_to_fire());
  frames(10);
  g.paused_btn_pressed();
  frames(120);
  EXPECT_FALSE(g.can_fire) << "game time stands still while paused";
  g.resume_pressed();
  frames(6);
  EXPECT_FALSE(g.can_fire);
  frames(4);
  EXPECT_TRUE(g.can_fire);
}

// The routine runs on the starter, so destroying the HUD does not stop it. When the delay ends,
// within these 30 frames, it has to notice that its HUD is gone before it writes can_fire.
TEST_F(HudPermitToFire, AHudGoneBeforeTheDelayEndsIsLeftAlone) {
  InGameGUI& g = build_hud();
  frames(1);
  km::component& s = starter();
  s.start_routine(g.permit_to_fire());
  e().destroy(g.owner());
  frames(30);
  EXPECT_TRUE(errors().empty());
}

// [buttons]

class HudButtons : public hud_fixture {
 protected:
  // The level music with three distinguishable clips.
  kestrelmoor::ingame_music& music() {
    km::game_object& m = make("Music", "ingame_music");
    // The object stays off while it is put together, so that the component does not start before
    // its source and clips are in place.
    m.set_active(false);
    auto* src = m.add_component<km::audio_source>();
    src->play_on_awake = false;
    src->loop = true;
    auto* music = m.add_component<kestrelmoor::ingame_music>();
    music->clip1 = silence(22050);
    music->clip2 = silence(22051);
    music->clip3 = silence(22052);
    m.set_active(true);
    return *music;
  }
  const km::asset_ref<km::audio_clip>& playing(kestrelmoor::ingame_music& m) {
    return m.owner().get_component<km::audio_source>()->clip;
  }
};

// Resume has to undo everything that pause did: the time scale, Mode, the panel, and the music,
// which is clip2 while paused and clip1 in play. Each press also gives one click, so two are
// heard.
TEST_F(HudButtons, PauseAndResumeSwitchTimeModePanelAndMusic) {
  kestrelmoor::ingame_music& m = music();
  InGameGUI& g = build_hud();
  frames(1);
  g.owner().send_message("paused_btn_pressed");
  EXPECT_EQ(e().time().time_scale, 0.0f);
  EXPECT_EQ(g.Mode, 1);
  EXPECT_TRUE(shown(g.pause_panel));
  EXPECT_EQ(playing(m), m.clip2);
  g.owner().send_message("resume_pressed");
  EXPECT_EQ(e().time().time_scale, 1.0f);
  EXPECT_EQ(g.Mode, 0);
  EXPECT_FALSE(shown(g.pause_panel));
  EXPECT_EQ(playing(m), m.clip1);
  EXPECT_EQ(camera_sounds_->heard, (std::vector<std::string>{"play_click_sound", "play_click_sound"}));
}

// No object tagged ingame_music exists here. The music switch is then skipped without an error
// line, and Mode still returns to 0.
TEST_F(HudButtons, WithoutLevelMusicTheButtonsStillWork) {
  InGameGUI& g = build_hud();
  frames(1);
  g.paused_btn_pressed();
  g.resume_pressed();
  EXPECT_EQ(g.Mode, 0);
  EXPECT_TRUE(errors().empty());
}

struct leave_case {
  const char* name;
  void (InGameGUI::*press)();
  const char* told;
  int level_after;
  bool menu_opens_on_levels;
};
void PrintTo(const leave_case& c, std::ostream* os) { *os << c.name; }

class HudLeave : public HudButtons, public ::testing::WithParamInterface<leave_case> {};

TEST_P(HudLeave, GoesThroughTheLoadingScreen) {
  const leave_case& c = GetParam();
  GameManager::level_no = 4;
  InGameGUI& g = build_hud();
  frames(1);
  // Pausing first puts the time scale at 0, so the 1 expected below has to come from the button
  // under test. A level left with time stopped would hold up whatever runs on game time next.
  g.paused_btn_pressed();
  g.enemies_killed_count->text = "7";
  (g.*c.press)();
  EXPECT_EQ(e().time().time_scale, 1.0f);
  EXPECT_TRUE(shown(g.loading_obj));
  EXPECT_EQ(loading_heard_->heard, std::vector<std::string>{c.told});
  EXPECT_EQ(GameManager::level_no, c.level_after);
  EXPECT_EQ(g.level_no, c.level_after);
  EXPECT_EQ(GameManager1::make_weapon_selection, c.menu_opens_on_levels);
  EXPECT_EQ(camera_sounds_->heard.back(), "play_click_sound");
  EXPECT_TRUE(errors().empty());
}

// Restart and home keep level 4; next moves on to 5 and is the one that makes the menu open on the
// levels. Restart has its own message to the loading screen, while the other two share one and
// name main_menu as the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudLeave,
    ::testing::Values(leave_case{"restart", &InGameGUI::restart_btn_pressed, "start_loading_loaded", 4, false},
                      leave_case{"home", &InGameGUI::home_btn_pressed, "start_loading(main_menu)", 4, false},
                      leave_case{"next", &InGameGUI::next_button_pressed, "start_loading(main_menu)", 5, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(HudButtons, RestartClearsTheKillCounter) {
  InGameGUI& g = build_hud();
  frames(1);
  g.enemies_killed_count->text = "7";
  g.restart_btn_pressed();
  EXPECT_EQ(text(g.enemies_killed_count), "0");
}

// The reference is cleared before the first frame, as in a HUD whose loading object was never set.
// The press has to report the message it could not deliver and not use the empty reference.
TEST_F(HudButtons, WithoutALoadingScreenLeavingIsAnErrorLine) {
  InGameGUI& g = build_hud();
  g.loading_obj = {};
  frames(1);
  g.home_btn_pressed();
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "InGameGUI on \"HUD\": loading_obj is not set, so \"start_loading\" cannot leave the level"});
}

TEST_F(HudButtons, BuyOpensTheStoreToReturnToTheFailurePanel) {
  InGameGUI& g = build_hud();
  frames(1);
  // The panel is shown first because its disappearance is part of the check. The store is told
  // which panel it was opened from, so that it can return there.
  g.level_fail_panel->set_active(true);
  g.owner().send_message("buy_button_pressed");
  EXPECT_TRUE(shown(g.store_panel));
  EXPECT_FALSE(shown(g.level_fail_panel));
  EXPECT_EQ(store_heard_->heard, std::vector<std::string>{"set_prev_panel(level_fail_panel)"});
  EXPECT_EQ(camera_sounds_->heard, std::vector<std::string>{"play_click_sound"});
}

struct item_case {
  const char* name;
  void (InGameGUI::*press)();
  // Stock given to the HUD before the press. A button looks at its own count: above 0 it uses an
  // item, at 0 it opens the store.
  int strikes, kits;
  int tutorial_step;  // -1: no tutorial running
  std::vector<std::string> store_item_heard, camera_heard, tutorial_heard;
  bool store_opens;
};
void PrintTo(const item_case& c, std::ostream* os) { *os << c.name; }

class HudItems : public hud_fixture, public ::testing::WithParamInterface<item_case> {};

TEST_P(HudItems, UsesAnItemOrOpensTheStoreOverThePlay) {
  const item_case& c = GetParam();
  scoped_static<bool> tut_running("tutorials.is_tut_running", c.tutorial_step >= 0);
  if (tut_running.value) prefs().set_int(keys::tutorials, c.tutorial_step);
  auto* items = make("Items", "store_item_controller").add_component<message_record>();
  auto* tut = make("Tutorial", "tut_manager").add_component<message_record>();
  InGameGUI& g = build_hud();
  frames(1);
  g.set_items_gui_values(c.strikes, c.kits, 0);
  (g.*c.press)();
  EXPECT_EQ(items->heard, c.store_item_heard);
  EXPECT_EQ(camera_sounds_->heard, c.camera_heard);
  EXPECT_EQ(tut->heard, c.tutorial_heard);
  EXPECT_EQ(shown(g.store_panel), c.store_opens);
  EXPECT_EQ(shown(g.ingame_penel), !c.store_opens);
  if (c.store_opens) {
    EXPECT_EQ(store_heard_->heard, std::vector<std::string>{"set_prev_panel(ingame_penel)"});
  }
  EXPECT_EQ(e().time().time_scale, 1.0f) << "the level goes on behind the store";
}

using strs = std::vector<std::string>;
// An air strike ends tutorial step 7 and a medic kit step 6. In another step the item is still
// used but the tutorial hears nothing, and it hears nothing either when none is left, even in step
// 6. The cases with none left give the other item a count (3 kits, 5 strikes), so a button that
// read the wrong one would be caught.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudItems,
    ::testing::Values(
        item_case{"air_strike", &InGameGUI::air_strike_pressed, 2, 0, -1, strs{"bombard_enemies"},
                  strs{"play_request_air_strike"}, strs{}, false},
        item_case{"air_strike_ends_its_tutorial_step", &InGameGUI::air_strike_pressed, 2, 0, 7, strs{"bombard_enemies"},
                  strs{"play_request_air_strike"}, strs{"complete_tut_end"}, false},
        item_case{"air_strike_in_another_tutorial_step", &InGameGUI::air_strike_pressed, 2, 0, 6,
                  strs{"bombard_enemies"}, strs{"play_request_air_strike"}, strs{}, false},
        item_case{"no_air_strike_left", &InGameGUI::air_strike_pressed, 0, 3, -1, strs{}, strs{}, strs{}, true},
        item_case{"medic_kit", &InGameGUI::medi_kit_pressed, 0, 1, -1, strs{"use_medic_kit"}, strs{}, strs{}, false},
        item_case{"medic_kit_ends_its_tutorial_step", &InGameGUI::medi_kit_pressed, 0, 1, 6, strs{"use_medic_kit"},
                  strs{}, strs{"medic_tut_end"}, false},
        item_case{"no_medic_kit_left", &InGameGUI::medi_kit_pressed, 5, 0, 6, strs{}, strs{}, strs{}, true}),
    [](const auto& i) { return std::string(i.param.name); });

// Both items are in stock, so each button takes its use path and then finds no
// store_item_controller. The messages meant for it are dropped without an error, but the
// air-strike call still goes to the camera sounds, which do not depend on that object.
TEST_F(HudButtons, ItemsWithoutTheConsumablesObjectAreSkipped) {
  InGameGUI& g = build_hud();
  frames(1);
  g.set_items_gui_values(1, 1, 0);
  g.air_strike_pressed();
  g.medi_kit_pressed();
  g.refresh_values();
  EXPECT_EQ(camera_sounds_->heard, std::vector<std::string>{"play_request_air_strike"});
  EXPECT_TRUE(errors().empty());
}

TEST_F(HudButtons, RefreshAsksTheConsumablesToCountAgain) {
  auto* items = make("Items", "store_item_controller").add_component<message_record>();
  InGameGUI& g = build_hud();
  frames(1);
  g.owner().send_message("refresh_values");
  EXPECT_EQ(items->heard, std::vector<std::string>{"calculate_variable_values"});
}

TEST_F(HudButtons, LinksOpenTheConfiguredAddresses) {
  InGameGUI& g = build_hud();
  frames(1);
  g.owner().send_message("rate_us_pressed");
  g.owner().send_message("open_more_games");
  g.owner().send_message("facebook");
  EXPECT_EQ(recording_.opener.opened(),
            (std::vector<std::string>{"https://play.example/store?id=kestrelmoor", "market://search?q=pub:Kestrelmoor",
                                      "https://kestrelmoor.example/community"}));
  EXPECT_EQ(camera_sounds_->heard, std::vector<std::string>{"play_click_sound"}) << "only the rate button clicks";
}

struct rockets_case {
  const char* name;
  int stored;  // -1: missing
  int remaining;
  // Expected stored count, the smaller of the other two: 5 and 3 give 3, 1 and 4 give 1. A missing
  // count is taken as 0, so with 2 remaining the result is 0.
  int saved;
};
void PrintTo(const rockets_case& c, std::ostream* os) { *os << c.name; }

class HudRockets : public hud_fixture, public ::testing::WithParamInterface<rockets_case> {};

TEST_P(HudRockets, KeepsTheSmallerOfStoredAndRemaining) {
  const rockets_case& c = GetParam();
  if (c.stored >= 0) prefs().set_int(keys::saved_missiles, c.stored);
  InGameGUI& g = build_hud();
  frames(1);
  g.rocket_remaining = c.remaining;
  g.owner().send_message("check_for_rockets");
  EXPECT_EQ(prefs().get_int(keys::saved_missiles, -1), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, HudRockets,
                         ::testing::Values(rockets_case{"fewer_left", 5, 3, 3}, rockets_case{"more_left", 1, 4, 1},
                                           rockets_case{"nothing_stored_yet", -1, 2, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(HudButtons, StartPlayLoadsTheLevelAgainAtFullSpeed) {
  InGameGUI& g = build_hud();
  frames(1);
  e().set_time_scale(0.0f);
  // Taken before the message, since g refers to a destroyed object once the scene has been
  // replaced; this reference turns empty instead. The time scale is restored within the call, and
  // the new scene is there one frame later.
  km::ref<km::game_object> hud(&g.owner());
  g.owner().send_message("start_play");
  EXPECT_EQ(e().time().time_scale, 1.0f);
  frames(1);
  EXPECT_FALSE(hud) << "the scene was replaced";
  EXPECT_NE(e().find("LevelMarker"), nullptr);
}

// [ads]

class HudAds : public hud_fixture {
 protected:
  // Records each request as the object's name and the kind, with a ":dated" mark when the date
  // check is wanted. A plain name and number therefore proves that the check was off.
  HudAds() {
    kestrelmoor::set_interstitial_handler([this](km::game_object& ads, int kind, bool date_check) {
      requested.push_back(ads.name() + ":" + std::to_string(kind) + (date_check ? ":dated" : ""));
    });
  }
  // The handler captures this fixture, so it is removed before the fixture goes; a later request
  // would otherwise write into a destroyed list.
  ~HudAds() override { kestrelmoor::set_interstitial_handler({}); }
  std::vector<std::string> requested;
};

TEST_F(HudAds, PauseAndLevelEndAskTheAdObjectWithoutTheDateCheck) {
  km::game_object& ads = make("Ads", "ads_obj");
  InGameGUI& g = build_hud();
  frames(1);
  EXPECT_EQ(g.ads_obj.get(), &ads);
  g.paused_btn_pressed();
  g.game_is_ended(false);
  const auto pause = static_cast<int>(kestrelmoor::INTERSTITIALTYPE::PauseInterstitial);
  const auto level_end = static_cast<int>(kestrelmoor::INTERSTITIALTYPE::LevelEndInterstitial);
  EXPECT_EQ(requested, (std::vector<std::string>{"Ads:" + std::to_string(pause), "Ads:" + std::to_string(level_end)}));
}

// Without an object tagged ads_obj, the same two calls must pass quietly, with neither a request
// nor an error line.
TEST_F(HudAds, WithoutAnAdObjectNothingIsRequested) {
  InGameGUI& g = build_hud();
  frames(1);
  g.paused_btn_pressed();
  g.game_is_ended(true);
  EXPECT_TRUE(requested.empty());
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace km_test
