// The launcher: its fire rate, the level's rocket allowance on the HUD, the magazine and its
// reload, the lock on a target in front of it, the spread of its shots, the muzzle flash and
// the shells; and the weapon controller's red crosshair.
#include "weapons/weapon_launcher.h"

#include <vector>

#include "opponents/enemy_spawner.h"
#include "weapons/weapon_controller.h"
#include "weapons_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_spawner;
using kestrelmoor::WeaponBase;
using kestrelmoor::WeaponController;
using kestrelmoor::WeaponLauncher;

class LauncherTest : public weapons_test {
 protected:
  // A launcher 2 m in front of the camera looking down +Z; its rounds are plain objects that
  // stay where they are made, so they can be counted and looked at.
  WeaponLauncher& launcher(bool rocket = false) {
    km::game_object& o = object("Launcher", nullptr, km::vec3(0, 1.6f, -28));
    auto* l = o.add_component<WeaponLauncher>();
    // Spawned copies are named "Round(Clone)", the name rounds() filters on, so the template
    // itself is never counted.
    l->Missile = make_template("Round", [](km::game_object& p) { p.add_component<WeaponBase>(); });
    l->is_rocket_launcher = rocket;
    return *l;
  }
  // Lists the live rounds by walking the engine's objects on each call. No test destroys a round,
  // so the size is the running total of shots fired so far in that test.
  std::vector<km::game_object*> rounds() const {
    std::vector<km::game_object*> out;
    for (const auto& o : session_->eng().objects())
      if (o->name() == "Round(Clone)" && !o->destroy_pending()) out.push_back(o.get());
    return out;
  }
};

// With FireRate 0.1 the gap between shots must be 0.2 s, plus at most one frame of 1/60 s because
// Shoot is only called once per frame. The 90 frames last 1.5 s, room for about seven shots, so
// asking for six leaves slack and also keeps the gap loop from passing on an empty list.
TEST_F(LauncherTest, HeldDownItFiresAtMostEveryTwiceTheFireRate) {
  WeaponLauncher& l = launcher();
  l.InfinityAmmo = true;
  l.FireRate = 0.1f;
  frames(1);
  std::vector<double> shots;
  for (int i = 0; i < 90; ++i) {
    // A shot is recognised by the round count growing across the call, since most calls to Shoot
    // here are expected to do nothing.
    const std::size_t before = rounds().size();
    l.Shoot();
    if (rounds().size() > before) shots.push_back(now());
    frames(1);
  }
  ASSERT_GE(shots.size(), 6u);
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GT(shots[i] - shots[i - 1], 0.2 - 1e-6) << "shot " << i;
    EXPECT_LT(shots[i] - shots[i - 1], 0.2 + 1.0 / 60 + 1e-6) << "shot " << i;
  }
}

TEST_F(LauncherTest, TheLevelsRocketsAndTheStoredOnesAreTheAllowanceShownOnTheHud) {
  // Level 1 with 2 helicopters, 1 car and 2 rockets kept from earlier levels.
  prefs().set_int("saved_missiles", 2);
  auto* spawner = env_->add_component<enemy_spawner>();
  spawner->set_enabled(false);  // its waves are not under test; its allowance is made on creation
  spawner->number_of_helis = {0, 2};
  spawner->number_of_humvees = {0, 1};
  // Called by hand only after both lists are filled, so the allowance comes from these counts: 2
  // helicopters and 1 car give 3 rockets, and the 2 stored ones make 5. Index 0 of each list is
  // filler, as level 1 reads index 1.
  spawner->on_create();
  WeaponLauncher& l = launcher(true);
  l.FireRate = 0.0f;
  // With endless ammo and no fire delay, the allowance is the only thing left that can stop the
  // sixth press.
  l.InfinityAmmo = true;
  frames(1);
  EXPECT_EQ(hud_->total_level_rockets, 3) << "the level's own rockets";
  EXPECT_EQ(hud_->rocket_remaining, 5);
  EXPECT_EQ(text(hud_->rocket_count), "5");
  for (int press = 1; press <= 6; ++press) {
    l.Shoot();
    frames(2);
  }
  EXPECT_EQ(rounds().size(), 5u) << "the sixth press fires nothing";
  EXPECT_EQ(hud_->rocket_remaining, 0);
  EXPECT_EQ(text(hud_->rocket_count), "0");
  // The label is read with no frame in between, so the call itself has to refresh the HUD.
  l.increase_rockets(2);
  EXPECT_EQ(text(hud_->rocket_count), "2");
  hud_->check_for_rockets();
  EXPECT_EQ(prefs().get_int("saved_missiles"), 2) << "the stored rockets shrink to what is left";
}

TEST_F(LauncherTest, AnEmptyMagazineReloadsForReloadTimeAndFiresNothingMeanwhile) {
  WeaponLauncher& l = launcher();
  l.Ammo = l.AmmoMax = 2;
  l.ReloadTime = 1.0f;
  l.FireRate = 0.0f;
  frames(1);
  l.Shoot();
  frames(1);
  l.Shoot();
  frames(1);
  EXPECT_EQ(l.Ammo, 0);
  EXPECT_TRUE(l.Reloading);
  // The reload's start on the same clock as now(), kept to check below that the full second passed
  // before the magazine was refilled.
  const double started = l.reloadTimeTemp;
  l.Shoot();
  EXPECT_EQ(rounds().size(), 2u);
  seconds(0.5f);
  EXPECT_TRUE(l.Reloading);
  EXPECT_NEAR(l.ReloadingProcess, 0.5f, 0.05f);
  // Brings the wait to 1.05 s, just past ReloadTime, with 0.05 s to spare for whole frames.
  seconds(0.55f);
  EXPECT_FALSE(l.Reloading);
  EXPECT_EQ(l.Ammo, 2);
  EXPECT_GE(now(), started + 1.0);
  l.Shoot();
  EXPECT_EQ(rounds().size(), 3u);
}

TEST_F(LauncherTest, ATargetInFrontIsLockedAfterTimeToLockHandedToTheRoundAndLetGoOutOfTheCone) {
  WeaponLauncher& l = launcher();
  l.Seeker = true;
  l.TimeToLock = 2.0f;
  l.AimDirection = 0.8f;
  l.DistanceLock = 200.0f;
  l.InfinityAmmo = true;
  l.FireRate = 0.0f;
  km::game_object& heli = make("Heli", "Enemy");
  // From the launcher at z -28 this is (5, 8.4, 68) away: the cosine of the angle off +Z is about
  // 0.99, well inside the 0.8 cone, and the distance of about 69 is under DistanceLock.
  heli.tf().set_position(km::vec3(5, 10, 40));
  km::game_object& behind = make("Behind", "Enemy");
  behind.tf().set_position(km::vec3(0, 1.6f, -60));
  frames(1);
  seconds(1.5f);
  EXPECT_FALSE(l.target) << "not before TimeToLock";
  // 1.5 s and 0.7 s add up to 2.2 s, just past the 2 s TimeToLock.
  seconds(0.7f);
  ASSERT_EQ(l.target.get(), &heli) << "the one behind is never a candidate";
  l.Shoot();
  ASSERT_EQ(rounds().size(), 1u);
  EXPECT_EQ(rounds()[0]->get_component<WeaponBase>()->Target.get(), &heli);
  EXPECT_EQ(rounds()[0]->get_component<WeaponBase>()->Owner.get(), &l.owner()) << "the launcher is its own root";

  // Now (60, 0, 8) from the launcher, a cosine of about 0.13, so the lock must drop within one
  // frame although the distance is still short.
  heli.tf().set_position(km::vec3(60, 1.6f, -20));  // well off to the side
  frames(1);
  EXPECT_FALSE(l.target);
  heli.tf().set_position(km::vec3(0, 1.6f, 300));  // ahead again, but beyond DistanceLock
  // Longer than TimeToLock, so the missing target is down to the range of 328 and not to a lock
  // still being timed.
  seconds(2.2f);
  frames(1);
  EXPECT_FALSE(l.target) << "locked and let go in the same frame when too far";
}

TEST_F(LauncherTest, ASpreadOfOneTurnsEachRoundByAtMostAHundredthPerAxis) {
  WeaponLauncher& l = launcher();
  l.InfinityAmmo = true;
  l.FireRate = 0.0f;
  l.Spread = 1.0f;
  frames(1);
  for (int i = 0; i < 60; ++i) {
    l.Shoot();
    frames(1);
  }
  float widest = 0.0f;
  for (km::game_object* r : rounds()) {
    const km::vec3 f = r->tf().forward();
    EXPECT_LE(std::abs(f.x), 0.0102f);
    EXPECT_LE(std::abs(f.y), 0.0102f);
    widest = std::max({widest, std::abs(f.x), std::abs(f.y)});
  }
  EXPECT_EQ(rounds().size(), 60u);
  // The upper limits alone would also pass if Spread were ignored and each round flew straight.
  EXPECT_GT(widest, 0.005f) << "the rounds do spread";
}

TEST_F(LauncherTest, EveryThirdShotFlashesTheMuzzleAndEveryFourthEjectsAShell) {
  WeaponLauncher& l = launcher();
  l.InfinityAmmo = true;
  l.FireRate = 0.0f;
  l.Muzzle = empty_template("Flash");
  // Both lifetimes far outlast the 12 frames of the test, so nothing expires and the counts only
  // grow.
  l.MuzzleLifeTime = 30.0f;
  l.Shell = empty_template("Case");
  l.ShellLifeTime = 30.0f;
  frames(1);
  std::vector<std::size_t> flashes, shells;
  for (int i = 0; i < 12; ++i) {
    l.Shoot();
    flashes.push_back(count_named("Flash(Clone)"));
    shells.push_back(count_named("Case(Clone)"));
    frames(1);
  }
  // Entry i is the total after shot i + 1: flashes rise at shots 3, 6, 9 and 12, shells at 4, 8
  // and 12. Shot 12 does both, so the two counters run independently.
  EXPECT_EQ(flashes, (std::vector<std::size_t>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
  EXPECT_EQ(shells, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
  EXPECT_EQ(e().find_by_name("Flash(Clone)")->parent(), &l.owner()) << "the flash rides with the launcher";
}

TEST_F(LauncherTest, OutsidePlayTheRocketLauncherNeitherLocksNorReloads) {
  WeaponLauncher& l = launcher(true);
  l.Seeker = true;
  // With no lock delay, HUD Mode is the only thing holding the lock back: none in half a second of
  // Mode 1, then one after a single frame of Mode 0.
  l.TimeToLock = 0.0f;
  make("Heli", "Enemy").tf().set_position(km::vec3(0, 1.6f, 20));
  hud_->Mode = 1;
  frames(1);
  seconds(0.5f);
  EXPECT_FALSE(l.target);
  hud_->Mode = 0;
  frames(1);
  EXPECT_TRUE(l.target);
  hud_->Mode = 2;
  // Emptied outside play, the magazine must stay empty without starting a reload until Mode
  // returns to 0.
  l.Ammo = 0;
  seconds(0.5f);
  EXPECT_FALSE(l.Reloading);
  hud_->Mode = 0;
  frames(1);
  EXPECT_TRUE(l.Reloading);
  EXPECT_FALSE(l.target) << "a reload lets the target go";
}

TEST_F(LauncherTest, TheControllerTurnsTheCrosshairRedOverAHelicopterHullAndFiresTheSelectedLauncher) {
  km::game_object& heli = make("Heli", "Enemy");
  heli.tf().set_position(km::vec3(0, 1.6f, 0));
  // Kinematic, so gravity does not pull the helicopter out of the line of sight. The collider sits
  // on the child hull while the body and the "Enemy" tag are on the parent, so the crosshair has
  // to go from the collider to its helicopter.
  heli.add_component<km::physics::rigid_body>()->set_is_kinematic(true);
  km::game_object& hull = make("Hull", "heli_wander", &heli);
  hull.add_component<km::physics::box_collider>()->set_size(km::vec3(4, 3, 8));
  WeaponLauncher& l = launcher();
  l.InfinityAmmo = true;
  l.FireRate = 0.0f;
  km::game_object& model = object("Model");
  auto* c = object("Rig").add_component<WeaponController>();
  // Models and launchers share the weapon index. Slot 0 is null in both, so the controller must
  // cope with a weapon that has neither.
  c->weapon_models = {nullptr, &model};
  c->WeaponLists = {nullptr, &l.owner()};
  frames(1);
  hud_->can_fire = true;  // as the HUD allows it 0.3 s into the level
  frames(2);
  EXPECT_TRUE(hud_->should_show_crosshair);
  EXPECT_TRUE(hud_->red_cross_hair) << "the hull's collider belongs to the helicopter";
  heli.tf().set_position(km::vec3(40, 1.6f, 0));
  frames(2);
  EXPECT_FALSE(hud_->red_cross_hair);
  c->LaunchWeapon(1);
  EXPECT_EQ(rounds().size(), 1u);
  // Moves from weapon 1 to the empty slot 0, which hides the model and the crosshair; the launch
  // that follows must leave the round count at 1.
  c->switch_weapon();
  EXPECT_FALSE(model.active_self());
  EXPECT_FALSE(hud_->should_show_crosshair);
  c->LaunchWeapon();
  EXPECT_EQ(rounds().size(), 1u) << "weapon 0 has no launcher here";
}

}  // namespace
}  // namespace km_test
