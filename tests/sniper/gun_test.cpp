// The rifle: the magazine and the HUD's count, the bolt between magazines, reloads and the
// reserve running out, the fire rate, what a shot does by what it strikes, the punishment of
// wasted shots, the last soldier's shot, the scope's field of view, zoom steps and the
// crosshair's colour.
#include <gtest/gtest.h>

#include "rifle_fixture.h"
#include "sniper/fps_input_controller.h"

namespace km_test {
namespace {

using kestrelmoor::Gun;

// Fires a rifle in a small built scene and checks its state machine, its hits and what it tells
// the HUD, the voice, the player and the soldiers. A test builds the rig, places soldiers and
// targets, aims and shoots, then lets frames pass, since cooldown, bolt and reload move on only
// with time. Results are read from the gun's fields and from recorders that keep the messages each
// object heard, in order. Many tests place a spare soldier far off, because a hit on the only one
// standing takes the golden bullet's path instead. Zooming, IndexZoom, flag_alarmed and
// headshot_count are static, shared by all guns rather than held by one.
class GunTest : public rifle_test {};

// ------------------------------------------------------------------ magazine, bolt, reload

TEST_F(GunTest, HudCountIsSentBeforeTheCartridgeIsTakenAndTheStripFollows) {
  build_rig({.magazine = 5});
  soldier("Far", km::vec3(30, 0, 200));  // keeps the next soldier from being the last
  km::game_object& wall = target("Wall", "Untagged", km::vec3(0, 1.6f, 20), km::vec3(10, 10, 1));
  (void)wall;
  aim_at(km::vec3(0, 1.6f, 20));
  ASSERT_EQ(hud_rec_->heard, std::vector<std::string>{"bullet_count_update(5)"});
  EXPECT_EQ(shown_icons(), 5);

  shoot();
  EXPECT_EQ(hud_rec_->heard.back(), "bullet_count_update(5)");
  EXPECT_EQ(gun_->AmmoIn, 4);
  EXPECT_EQ(shown_icons(), 4);
  // The cooldown must pass before each shot, or the press would be ignored and the count would
  // fall behind.
  for (int shot = 2; shot <= 5; ++shot) {
    until_ready();
    shoot();
  }
  EXPECT_EQ(hud_rec_->heard.back(), "bullet_count_update(1)");
  // One message comes from setting up the rig and one from each of the five shots: 5, then 5, 4,
  // 3, 2, 1.
  EXPECT_EQ(hud_rec_->count("bullet_count_update"), 6);
}

TEST_F(GunTest, EmptyMagazineCyclesTheBoltEjectsOneShellAndRefills) {
  build_rig({.magazine = 2});
  gun_->Clip = 3;
  soldier("Far", km::vec3(30, 0, 200));
  aim_at(km::vec3(0, 50, 0));  // the sky: misses, which is all this needs
  shoot();
  until_ready();
  shoot();
  ASSERT_EQ(gun_->AmmoIn, 0);
  // The empty magazine is acted on only once the cooldown is over; the extra frame lets the gun go
  // from there into the bolt.
  until_ready();
  frames(1);
  EXPECT_EQ(gun_->gunState, Gun::bolting);
  // The spare magazine is taken off the count when the bolt starts, while AmmoIn stays 0 until the
  // clip is nearly done.
  EXPECT_EQ(gun_->Clip, 2);
  EXPECT_EQ(count_named("Shell(Clone)"), 0u);
  // 1 s bolt clip: the shell flies at 0.35 of it, the magazine is in at 0.9.
  seconds(0.5f);
  // Half a second lies between the two marks of the clip, 0.35 and 0.9, so the shell is out but
  // the magazine is not yet in.
  EXPECT_EQ(count_named("Shell(Clone)"), 1u);
  EXPECT_EQ(gun_->AmmoIn, 0);
  seconds(0.5f);
  EXPECT_EQ(gun_->gunState, Gun::ready);
  EXPECT_EQ(gun_->AmmoIn, 2);
  EXPECT_EQ(shown_icons(), 2);
  EXPECT_EQ(count_named("Shell(Clone)"), 1u);
  seconds(5.0f);  // the shell is cleared away after 5 s
  EXPECT_EQ(count_named("Shell(Clone)"), 0u);
}

// One row for each way the reserve can end: the settings before the last shot, then the state and
// counts expected once the gun has settled.
struct reserve_case {
  const char* name;
  bool infinity;
  int ammo_pack;
  int clip_size;
  int want_state;  // once the last spare magazine is spent and the magazine is empty again
  int want_clip;
  int want_pack;
};

class GunReserve : public GunTest, public ::testing::WithParamInterface<reserve_case> {};

TEST_P(GunReserve, SpareMagazinesRunOutIntoAReloadOrAStandstill) {
  const reserve_case& c = GetParam();
  build_rig({.magazine = 1});
  // With no spare magazine the empty rifle has to ask for a reload instead of going straight to
  // the bolt.
  gun_->Clip = 0;
  gun_->InfinityAmmo = c.infinity;
  gun_->AmmoPack = c.ammo_pack;
  gun_->ClipSize = c.clip_size;
  soldier("Far", km::vec3(30, 0, 200));
  aim_at(km::vec3(0, 50, 0));
  shoot();
  seconds(5.0f);  // cooldown, the reload the empty magazine asks for, then a bolt
  EXPECT_EQ(gun_->gunState, c.want_state);
  // The magazine holds one cartridge, so a gun that got back to ready has 1; one left waiting for
  // a reload has 0.
  EXPECT_EQ(gun_->AmmoIn, c.want_state == Gun::ready ? 1 : 0);
  EXPECT_EQ(gun_->Clip, c.want_clip);
  EXPECT_EQ(gun_->AmmoPack, c.want_pack);
}

// A reload moves up to ClipSize magazines from AmmoPack to Clip, and the bolt then uses one.
// Infinite: Clip becomes 3, then 2, and the pack stays 90. A pack of 2: Clip becomes 2, then 1,
// and the pack is 0. An empty pack gives nothing, so the gun stays at reload_requested.
INSTANTIATE_TEST_SUITE_P(
    Cases, GunReserve,
    // After the reload the empty rifle bolts in the first of the restored magazines.
    ::testing::Values(reserve_case{"infinite_reserve_restores_clip_size", true, 90, 3, Gun::ready, 2, 90},
                      reserve_case{"reserve_smaller_than_clip_size", false, 2, 3, Gun::ready, 1, 0},
                      reserve_case{"empty_reserve_waits_in_place", false, 0, 3, Gun::reload_requested, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GunTest, ReloadLowersTheScopeAndMissingReloadClipWaitsInPlace) {
  build_rig({.magazine = 3});
  gun_->Zoom();
  ASSERT_TRUE(Gun::Zooming);
  // Reload() only asks for the reload; the frames after it let the gun begin it and lower the
  // scope.
  gun_->Reload();
  frames(2);
  EXPECT_EQ(gun_->gunState, Gun::reloading);
  EXPECT_FALSE(Gun::Zooming);
  EXPECT_FALSE(zoom_panel_->active_self());  // not left over the unzoomed view
  EXPECT_TRUE(crosshair_->active_self());
  seconds(2.0f);
  EXPECT_EQ(gun_->gunState, Gun::ready);

  // A reload whose clip cannot be found never begins: after a full second the request still
  // stands, and the gun has not slipped back to ready.
  gun_->ReloadPose = "NoSuchClip";
  gun_->Reload();
  seconds(1.0f);
  EXPECT_EQ(gun_->gunState, Gun::reload_requested);
}

TEST_F(GunTest, ShotsInsideTheFireRateOrCooldownAreIgnoredNotQueued) {
  build_rig({.magazine = 5});
  soldier("Far", km::vec3(30, 0, 200));
  aim_at(km::vec3(0, 50, 0));
  shoot();
  // Each press takes a frame, so 30 of them stay inside the cooldown. Were one queued, it would
  // fire during until_ready() and the count further down would be 2, not 3.
  for (int i = 0; i < 30; ++i) shoot();  // half a second of presses inside the 0.8 s cooldown
  EXPECT_EQ(gun_->AmmoIn, 4);
  until_ready();
  shoot();
  EXPECT_EQ(gun_->AmmoIn, 3);
  // An inactive gun ignores the trigger even when its cooldown is over, so the count stays at 3.
  gun_->Active = false;
  until_ready();
  shoot();
  EXPECT_EQ(gun_->AmmoIn, 3);
}

TEST_F(GunTest, SemiAutoRefillsAfterEveryShotUntilTheSpareMagazinesAreGone) {
  build_rig({.magazine = 4});
  gun_->SemiAuto = true;
  // The first shot uses this one spare magazine at once: AmmoIn is back at 4, Clip drops to 0 and
  // a shell is ejected, all without leaving the ready state.
  gun_->Clip = 1;
  soldier("Far", km::vec3(30, 0, 200));
  aim_at(km::vec3(0, 50, 0));
  shoot();
  EXPECT_EQ(gun_->AmmoIn, 4);
  EXPECT_EQ(gun_->Clip, 0);
  EXPECT_EQ(gun_->gunState, Gun::ready);
  EXPECT_EQ(count_named("Shell(Clone)"), 1u);
  // 14 frames are about 0.23 s, well short of the 0.8 s cooldown. The second press still counts,
  // because a semi-automatic shot leaves the gun ready.
  frames(14);
  shoot();
  // No spare magazine left: the reload is asked for and, with a reload clip, begins at once.
  EXPECT_EQ(gun_->gunState, Gun::reloading);
  EXPECT_EQ(gun_->AmmoIn, 4);
}

// ------------------------------------------------------------------ hit resolution

struct hit_case {
  const char* name;
  const char* what;  // "body", "head", "blocker", "terrain", "barrel", "heli", "wall", "sky"
  // Sets the damage of a body hit: 150 at level 3 but 50 at level 4.
  int level;
  const char* target_heard;  // what the struck object (the soldier for body and head) hears
  // The expected bullet_missed after the one shot. It is separate from scolded, since a shot into
  // the sky is a miss without a voice line.
  int missed;
  bool scolded;
  // Whether the hit raises the general alarm: flag_alarmed is set and soldiers at any distance in
  // the scene start shooting.
  bool alarmed;
};

class GunHits : public GunTest, public ::testing::WithParamInterface<hit_case> {};

TEST_P(GunHits, EachTagGetsItsOwnOutcome) {
  const hit_case& c = GetParam();
  build_rig({.magazine = 5, .level = c.level});
  km::game_object& other = soldier("Other", km::vec3(40, 0, 200));  // never the last soldier
  const std::string what = c.what;
  km::game_object* struck = nullptr;
  // Points at the sky unless a target is placed below.
  km::vec3 aim(0, 50, 0);
  if (what == "body" || what == "head") {
    struck = &soldier("Soldier", km::vec3(0, 0, 20));
    // A soldier is struck in the head at a height of 1.7 and in the body at 1.0.
    aim = km::vec3(0, what == "head" ? 1.7f : 1.0f, 20);
  } else if (what != "sky") {
    const char* tag = what == "blocker"   ? "blocker"
                      : what == "terrain" ? "terrain"
                      : what == "barrel"  ? "explosion_barrel"
                      : what == "wall"    ? "Untagged"
                                          : "heli_wander";
    struck = &target("Struck", tag, km::vec3(0, 1.6f, 20));
    aim = km::vec3(0, 1.6f, 20);
    // Starts kinematic so that the fall shows as a change: the hit has to clear the flag as well
    // as turn gravity on.
    if (what == "heli") struck->add_component<km::physics::rigid_body>()->set_is_kinematic(true);
  }
  km::game_object& near = soldier("Near", km::vec3(8, 0, 25));  // within 25 units of the strike
  aim_at(aim);
  shoot();
  frames(1);

  if (struck != nullptr) {
    const std::vector<std::string>& heard = rec(*struck).heard;
    // An empty string asks that the object heard nothing. Otherwise only the first message is
    // compared, so an alert that follows the damage does not matter.
    if (std::string(c.target_heard).empty())
      EXPECT_TRUE(heard.empty()) << heard.front();
    else
      EXPECT_EQ(heard.empty() ? "" : heard.front(), c.target_heard);
  }
  EXPECT_EQ(gun_->bullet_missed, c.missed);
  EXPECT_EQ(voice_rec_->count("play_dont_waste_bulet"), c.scolded ? 1 : 0);
  EXPECT_EQ(Gun::flag_alarmed, c.alarmed);
  // Exactly one is asked for, so a soldier alerted twice by the same shot would fail the case too.
  const bool near_alerted = rec(near).count("start_shooting") == 1;
  const bool other_alerted = rec(other).count("start_shooting") == 1;
  // A strike on the ground is heard only by soldiers near it: Near is about 9 units away and
  // starts shooting, while the alarm flag stays down and Other does not react.
  EXPECT_EQ(near_alerted, c.alarmed || what == "terrain");
  EXPECT_EQ(other_alerted, c.alarmed);  // 200 units away: only the alert of a hit reaches it
  if (what == "head") {
    EXPECT_EQ(kestrelmoor::GameManager::headshot_count, 1);
    EXPECT_TRUE(badge_->active_self());
    EXPECT_EQ(voice_rec_->count("play_head_shot"), 1);
  }
  if (what == "heli") {
    EXPECT_TRUE(struck->get_component<km::physics::rigid_body>()->use_gravity());
    EXPECT_FALSE(struck->get_component<km::physics::rigid_body>()->is_kinematic());
  }
  if (what == "heli" || what == "barrel") {
    EXPECT_TRUE(shake_->enabled());
  }
}

// Only hits on a soldier raise the alarm. Cover and plain objects count as a miss and draw the
// voice line; ground, barrels and helicopters do neither, so firing at them costs the player
// nothing in the count.
INSTANTIATE_TEST_SUITE_P(Cases, GunHits,
                         ::testing::Values(hit_case{"body_level_3", "body", 3, "damage_is(150)", 0, false, true},
                                           hit_case{"body_level_4", "body", 4, "damage_is(50)", 0, false, true},
                                           hit_case{"head_level_4", "head", 4, "damage_is(150)", 0, false, true},
                                           hit_case{"cover", "blocker", 4, "", 1, true, false},
                                           hit_case{"ground", "terrain", 4, "", 0, false, false},
                                           hit_case{"barrel", "barrel", 4, "explode_barrel", 0, false, false},
                                           hit_case{"helicopter", "heli", 4, "", 0, false, false},
                                           hit_case{"anything_else", "wall", 4, "", 1, true, false},
                                           // Nothing struck is a miss the voice says nothing about.
                                           hit_case{"nothing", "sky", 4, "", 1, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A helicopter as the vehicles are built: the body on the flying object, the struck hull (tagged
// "heli_wander", with the colliders) a child of it. The one whose hull was struck falls; the
// other stays up.
TEST_F(GunTest, AShotOnAHelicoptersHullBringsDownTheHelicopterAboveIt) {
  build_rig({.magazine = 5, .level = 4});
  soldier("Other", km::vec3(40, 0, 200));
  // Builds a helicopter with gravity off and the tag on the child alone, so the gun has to go up
  // from the struck collider to find the body that should fall.
  auto helicopter = [&](std::string_view name, km::vec3 at) -> km::game_object& {
    km::game_object& root = make(name, "Enemy");
    root.tf().set_position(at);
    auto* body = root.add_component<km::physics::rigid_body>();
    body->set_use_gravity(false);
    km::game_object& hull = child("Hull", root, km::vec3(0));
    hull.set_tag("heli_wander");
    hull.add_component<km::physics::box_collider>()->set_size(km::vec3(2.0f, 2.0f, 5.0f));
    return root;
  };
  // The two mirror each other at the same height and distance, so only the line of the shot can
  // tell which one must fall.
  km::game_object& spared = helicopter("Spared", km::vec3(-12, 15, 40));
  km::game_object& struck = helicopter("Struck", km::vec3(12, 15, 40));
  aim_at(km::vec3(12, 15, 40));
  shoot();
  const auto* down = struck.get_component<km::physics::rigid_body>();
  EXPECT_TRUE(down->use_gravity());
  EXPECT_FALSE(down->is_kinematic());
  EXPECT_FALSE(spared.get_component<km::physics::rigid_body>()->use_gravity());
  EXPECT_TRUE(shake_->enabled());
  EXPECT_EQ(gun_->bullet_missed, 0);
}

// ------------------------------------------------------------------ punishment

struct punish_case {
  const char* name;
  int level;
  const char* shots;  // b body, m miss (a wall), g ground, x barrel
  // How many times the player is hurt over the whole sequence of shots.
  int want_penalties;
  // The damage of a penalty. Only the first make_damage is compared with it, and with no penalty
  // expected it is not looked at.
  float want_damage;
};

class GunPunish : public GunTest, public ::testing::WithParamInterface<punish_case> {};

TEST_P(GunPunish, TwoMissesInARowAfterTheAlertCostHealth) {
  const punish_case& c = GetParam();
  // Eight cartridges outlast the longest sequence, which is five shots, so no bolt or reload comes
  // between two of them.
  build_rig({.magazine = 8, .level = c.level});
  gun_->Clip = 0;
  gun_->ClipSize = 5;
  soldier("Other", km::vec3(40, 0, 200));
  soldier("Soldier", km::vec3(0, 0, 20));
  target("Wall", "Untagged", km::vec3(-10, 1.6f, 20));
  target("Ground", "terrain", km::vec3(10, 1.6f, 20));
  target("Barrel", "explosion_barrel", km::vec3(20, 1.6f, 20));
  for (const char* s = c.shots; *s != 0; ++s) {
    switch (*s) {
      case 'b':
        aim_at(km::vec3(0, 1.0f, 20));
        break;
      case 'm':
        aim_at(km::vec3(-10, 1.6f, 20));
        break;
      case 'g':
        aim_at(km::vec3(10, 1.6f, 20));
        break;
      default:
        aim_at(km::vec3(20, 1.6f, 20));
        break;
    }
    shoot();
    // Without this wait the next shot would fall inside the cooldown and be ignored, and the
    // sequence would lose a step.
    until_ready();
  }
  EXPECT_EQ(player_rec_->count("make_damage"), c.want_penalties);
  if (c.want_penalties > 0) {
    EXPECT_EQ(player_rec_->heard.front(), fmt::format("make_damage({})", c.want_damage));
  }
}

// A soldier's hit raises the alert and sets the run of misses back to 0. In "bmbm" the run is only
// ever 1, so nothing is charged. In "bmgxm" g and x leave it at 1 and the last m makes it 2. In
// "bmmmm" the run starts over after each penalty, so four misses cost two, not three. In "mmmb"
// the misses come before the alert.
INSTANTIATE_TEST_SUITE_P(Cases, GunPunish,
                         ::testing::Values(punish_case{"level_7_costs_12", 7, "bmm", 1, 12.0f},
                                           punish_case{"level_8_costs_6", 8, "bmm", 1, 6.0f},
                                           punish_case{"enemy_hit_between_resets", 7, "bmbm", 0, 0.0f},
                                           punish_case{"ground_and_barrel_neither_count_nor_reset", 7, "bmgxm", 1,
                                                       12.0f},
                                           punish_case{"misses_before_the_alert_never_punish", 7, "mmmb", 0, 0.0f},
                                           punish_case{"four_misses_two_penalties", 8, "bmmmm", 2, 6.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ the last soldier

TEST_F(GunTest, LastSoldiersHeadShotGoesToTheKillCamAndEndsAsAKill) {
  build_rig({.magazine = 5, .level = 6});
  km::game_object& last = soldier("Last", km::vec3(0, 0, 20));
  aim_at(km::vec3(0, 1.7f, 20));
  // The shot takes the kill cam's path only if this holds, so it is checked before firing.
  ASSERT_TRUE(manager_->should_golden_bullet());
  shoot();
  // The order matters here: the soldier is stopped before the damage lands, and the alarm of the
  // hit comes last. The damage of 10000 replaces the 150 of an ordinary head shot.
  EXPECT_EQ(rec(last).heard, (std::vector<std::string>{"turn_hudd_off", "golden_shot_stop_navmesh_agent",
                                                       "damage_is(10000)", "start_shooting"}));
  // The badge waited for the kill cam's hand-over, which shows it since the shot was a head's.
  EXPECT_EQ(kestrelmoor::GameManager::headshot_count, 1);
  EXPECT_TRUE(badge_->active_self());
  EXPECT_EQ(gun_->cons_bullet_miss, 0);
}

TEST_F(GunTest, LastSoldiersBodyShotKillsTheSoldierNotTheBoneItStruck) {
  build_rig({.magazine = 5, .level = 6});
  km::game_object& last = soldier("Last", km::vec3(0, 0, 20));
  aim_at(km::vec3(0, 1.0f, 20));
  shoot();
  // The same fatal damage as for the head, delivered once to the soldier's own object; only the
  // head shot count and the badge tell the two shots apart.
  EXPECT_EQ(rec(last).count("damage_is(10000)"), 1);
  EXPECT_EQ(kestrelmoor::GameManager::headshot_count, 0);
  EXPECT_FALSE(badge_->active_self());
}

TEST_F(GunTest, OnlyTheLastSoldierStandingMakesTheGoldenBullet) {
  build_rig();
  EXPECT_FALSE(manager_->should_golden_bullet());
  km::game_object& a = soldier("A", km::vec3(0, 0, 20));
  EXPECT_TRUE(manager_->should_golden_bullet());
  soldier("B", km::vec3(5, 0, 20));
  EXPECT_FALSE(manager_->should_golden_bullet());
  // Soldiers are counted by tag, so changing the tag is enough to take A out, and B becomes the
  // last one.
  a.set_tag("dead_soldier");
  EXPECT_TRUE(manager_->should_golden_bullet());
  // An empty tag is not taken over: the manager still looks for "enemy_soldier".
  manager_->set_enemy_tag("");
  EXPECT_EQ(manager_->enemy_tag, "enemy_soldier");
  EXPECT_EQ(kestrelmoor::bullet_manager::instance(), manager_);
}

// ------------------------------------------------------------------ scope and zoom steps

struct scope_case {
  const char* name;
  int zoom_level;
  // Slider position from 0, the widest view, to 1, the narrowest.
  float slider;
  float want_fov;
};

class GunScope : public GunTest, public ::testing::WithParamInterface<scope_case> {};

TEST_P(GunScope, TheSliderSetsTheFieldOfViewWithinTheWeaponsRange) {
  const scope_case& c = GetParam();
  build_rig({.zoom_level = c.zoom_level});
  // Set before the scope goes up, so the first zoomed frame already shows the expected field of
  // view.
  slider_->set_value(c.slider);
  gun_->Zoom();
  frames(1);
  EXPECT_FLOAT_EQ(camera_->field_of_view(), c.want_fov);
  EXPECT_TRUE(zoom_panel_->active_self());
  EXPECT_FALSE(crosshair_->active_self());
}

// At level 1 the view runs evenly from 40 down to 5: half way is 40 - 35 x 0.5 = 22.5. At levels 2
// and 3 a full slider still gives 5, the lower limit, instead of going on to zero or below.
INSTANTIATE_TEST_SUITE_P(Cases, GunScope,
                         ::testing::Values(scope_case{"level_1_full", 1, 1.0f, 5.0f},
                                           scope_case{"level_1_half", 1, 0.5f, 22.5f},
                                           scope_case{"level_1_none", 1, 0.0f, 40.0f},
                                           scope_case{"level_3_full_is_not_negative", 3, 1.0f, 5.0f},
                                           scope_case{"level_2_full_is_not_zero", 2, 1.0f, 5.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GunTest, LoweredScopeEasesBackATenthPerFrameAndHidesTheModelOnlyWhileUp) {
  build_rig();
  // A part with its own renderer under the rifle, to show that raising the scope hides the model's
  // children and lowering it brings them back.
  auto& part = child("Barrel", *rifle_obj_);
  part.add_component<km::mesh_renderer>();
  slider_->set_value(1.0f);
  gun_->Zoom();
  frames(1);
  EXPECT_TRUE(motor_->model_hidden());
  EXPECT_TRUE(motor_->noise);
  EXPECT_FLOAT_EQ(motor_->sensitivity_x_mult, 0.5f);
  EXPECT_FALSE(part.get_component<km::mesh_renderer>()->enabled());
  gun_->Zoom();
  frames(1);
  // Each frame closes a tenth of the gap to the normal 60 degrees: from 5 the gap is 55, giving
  // 10.5; from there it is 49.5, giving 15.45.
  EXPECT_NEAR(camera_->field_of_view(), 5.0f + (60.0f - 5.0f) / 10.0f, 1e-4f);
  frames(1);
  EXPECT_NEAR(camera_->field_of_view(), 10.5f + (60.0f - 10.5f) / 10.0f, 1e-4f);
  EXPECT_FALSE(motor_->model_hidden());
  EXPECT_FALSE(motor_->noise);
  EXPECT_FLOAT_EQ(motor_->sensitivity_y_mult, 1.0f);
  EXPECT_TRUE(part.get_component<km::mesh_renderer>()->enabled());
}

TEST_F(GunTest, ZoomStepsStayInsideTheirRange) {
  build_rig();
  // ZoomDelta(1) steps up and ZoomDelta(0) steps down. Six calls are more than the list has
  // entries, so both ends of the range are run into.
  for (int i = 0; i < 6; ++i) gun_->ZoomDelta(1);
  EXPECT_EQ(Gun::IndexZoom, 3);  // four entries in the list
  for (int i = 0; i < 6; ++i) gun_->ZoomDelta(0);
  EXPECT_EQ(Gun::IndexZoom, 0);
  // With no entries to step through, the index has to stay at 0.
  gun_->ZoomFOVLists.clear();
  gun_->ZoomDelta(1);
  EXPECT_EQ(Gun::IndexZoom, 0);

  kestrelmoor::ZoomInOut in, out;
  out.btnType = kestrelmoor::ZoomInOut::ButtonType::zoomOut;
  // The buttons work on the same static index but keep to 0 and 3 by themselves, since the gun's
  // list is still empty here. A button left at its default type zooms in.
  for (int i = 0; i < 4; ++i) in.ButtonPressedAction();
  EXPECT_EQ(Gun::IndexZoom, 3);
  for (int i = 0; i < 5; ++i) out.ButtonPressedAction();
  EXPECT_EQ(Gun::IndexZoom, 0);
}

TEST_F(GunTest, CrosshairDarkensOverSoldiersAndWoodAndKeepsItsColourOverNothing) {
  build_rig();
  soldier("Soldier", km::vec3(0, 0, 20));
  target("Crate", "wood", km::vec3(10, 1.6f, 20));
  target("Wall", "Untagged", km::vec3(-10, 1.6f, 20));
  const km::color black{0, 0, 0, 1};
  const km::color white{1, 1, 1, 1};
  aim_at(km::vec3(0, 1.0f, 20));
  frames(1);
  EXPECT_EQ(crosshair_image_->colour, black);
  // The wall brings the colour back to white, so the black over the crate after it is a new change
  // and not what the soldier left.
  aim_at(km::vec3(-10, 1.6f, 20));
  frames(1);
  EXPECT_EQ(crosshair_image_->colour, white);
  aim_at(km::vec3(10, 1.6f, 20));
  frames(1);
  EXPECT_EQ(crosshair_image_->colour, black);
  // The sky follows the crate on purpose: black was the last colour, so a reset to white over
  // nothing would show.
  aim_at(km::vec3(0, 50, 0));
  frames(1);
  EXPECT_EQ(crosshair_image_->colour, black);
}

// ------------------------------------------------------------------ sway

TEST_F(GunTest, TheModelSwaysWithThePlayersMovementAndSettlesWhenStill) {
  build_rig();
  // The place the sway is measured from; the model's local position moves around it.
  const km::vec3 rest = gun_->positionTemp;
  seconds(3.0f);
  // Still: no frequency, so the model rests 0.3 x 0.05 above its place.
  EXPECT_NEAR(rifle_obj_->tf().local_position().x, rest.x, 1e-3f);
  EXPECT_NEAR(rifle_obj_->tf().local_position().y, rest.y + 0.015f, 1e-3f);
  // Walking at 6 units a second: the wide, quick sway.
  float widest = 0.0f;
  // Three seconds at 0.1 units a frame. The widest sideways offset is kept, because a single frame
  // could fall where the sway crosses the middle.
  for (int i = 0; i < 180; ++i) {
    player_->tf().set_position(player_->tf().position() + km::vec3(0, 0, 6.0f / 60.0f));
    frames(1);
    widest = std::max(widest, std::fabs(rifle_obj_->tf().local_position().x - rest.x));
  }
  EXPECT_GT(widest, 0.02f);
  // The sideways sway is bounded by 0.2 x 0.2 = 0.04, with a small margin for rounding.
  EXPECT_LE(widest, 0.2f * 0.2f + 1e-3f);
}

// ------------------------------------------------------------------ the holder

TEST_F(GunTest, HolderActivatesTheSelectedWeaponAndForwardsToIt) {
  build_rig();
  EXPECT_EQ(handdle_->CurrentGun.get(), gun_);
  EXPECT_EQ(handdle_->GunIndex, 1);
  EXPECT_EQ(gun_->NormalCamera.get(), camera_);
  // Passed on to the motor, where the value can be read back.
  handdle_->HoldBreath(0);
  EXPECT_FLOAT_EQ(motor_->breath_hold, 0.0f);
  handdle_->Zoom();
  EXPECT_TRUE(Gun::Zooming);
  // Putting the gun away lowers the scope too; Zooming is static and would otherwise stay set with
  // no rifle in hand.
  handdle_->hide_gun();
  EXPECT_FALSE(Gun::Zooming);
  EXPECT_FALSE(rifle_obj_->active_self());
  handdle_->SwitchGun(7);  // no such rifle: all are put away, the current one stays named
  EXPECT_FALSE(rifle_obj_->active_self());
  // Selecting the rifle again has to switch its object back on and make the gun active, or it
  // would not fire.
  handdle_->SwitchGun(1);
  EXPECT_TRUE(rifle_obj_->active_self());
  EXPECT_TRUE(gun_->Active);
}

TEST_F(GunTest, AStoredWeaponTheRigDoesNotCarryFallsBackToItsFirstRifle) {
  kestrelmoor::game_data::Instance()->set_ist_weapon_no(9);
  build_rig();
  // Stored again after the rig is built, so that on_start() reads 9 whatever the first start left
  // there. Calling it by hand repeats the choice of weapon with the rig complete.
  kestrelmoor::game_data::Instance()->set_ist_weapon_no(9);
  handdle_->on_start();
  EXPECT_EQ(handdle_->CurrentGun.get(), gun_);
  EXPECT_TRUE(logged("weapon 9 is not in the rig; weapon 1 is used"));
}

TEST_F(GunTest, ZoomButtonTellsTheMainCameraForItsSound) {
  build_rig();
  // Placed under the HUD before the input controller is added, so that it is there to be found
  // when the controller starts.
  km::game_object& rail_fire = child("FireButton", child("ingame_penel", *hud_));
  auto* input = player_->add_component<kestrelmoor::FPSInputController>();
  frames(1);
  // Without a rail controller the HUD's rail fire button would fire nothing: it goes.
  EXPECT_FALSE(rail_fire.active_self());
  input->zoom_pressed();
  EXPECT_TRUE(Gun::Zooming);
  EXPECT_EQ(cam_rec_->count("zoom_pressed"), 1);
  // The press goes through to the gun with the scope still up and takes one cartridge from the
  // magazine of 5.
  input->shoot_pressed();
  EXPECT_EQ(gun_->AmmoIn, 4);
}

}  // namespace
}  // namespace km_test
