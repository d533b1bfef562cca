// The warheads: the launcher's rocket on a helicopter and on an armoured car, a heavy warhead
// throwing every soldier wherever it lands, a direct hit and a blast on hit points, the fuse,
// and the hit points' own account.
#include "weapons/damage.h"

#include "opponents/enemy_weapon_controller.h"
#include "opponents/heli_controller.h"
#include "weapons/damage_manager.h"
#include "weapons/mover_missile.h"
#include "weapons_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::Damage;
using kestrelmoor::DamageManager;
using kestrelmoor::GameManager;
using kestrelmoor::MoverMissile;

// Sets warheads going against crates, vehicles and recording soldiers, then judges the outcome by
// the counters in GameManager, by hit points, by the messages heard and by how many objects of a
// name are left. The helpers only place things; a test runs the frames that bring warhead and
// target together, with a frame limit on each wait so that a miss fails instead of hanging.
// Template instances are counted under a name ending in "(Clone)", while objects built in code
// keep their plain name.
class WarheadTest : public weapons_test {
 protected:
  // The game's rocket at `at`, nose towards `towards`.
  km::game_object& rocket(km::vec3 at, km::vec3 towards) {
    km::game_object* r =
        km::instantiate(content_template("templates/weapons/rocket.json"), at, km::look_rotation(towards - at));
    return *r;
  }
  // A crate with hit points, its two colliders side by side.
  DamageManager& crate(km::vec3 at, int hp) {
    km::game_object& c = object("Crate", nullptr, at);
    c.add_component<km::physics::box_collider>()->set_size(km::vec3(1, 1, 1));
    // The second collider belongs to the same object, so a blast that reaches both meets one
    // target twice.
    c.add_component<km::physics::box_collider>()->set_center(km::vec3(1, 0, 0));
    auto* d = c.add_component<DamageManager>();
    d->HP = hp;
    return *d;
  }
  // A plain warhead (no motor) pushed towards +Z by a dynamic body of its own.
  Damage& shell(km::vec3 at, int damage, bool explosive) {
    km::game_object& s = object("Shell", nullptr, at);
    s.set_tag("Rocket");  // a warhead goes off on anything not tagged as itself
    s.add_component<km::physics::sphere_collider>()->set_radius(0.2f);
    auto* body = s.add_component<km::physics::rigid_body>();
    body->set_use_gravity(false);
    body->set_velocity(km::vec3(0, 0, 20));
    auto* w = s.add_component<Damage>();
    // The qualifier is needed: inside the class Damage the plain name means the class itself and
    // hides the inherited field.
    w->DamageBase::Damage = damage;
    w->Explosive = explosive;
    w->ExplosionRadius = 5.0f;
    return *w;
  }
};

TEST_F(WarheadTest, ARocketOnAHelicopterMakesItExplodeAndLeavesABlast) {
  km::game_object* h =
      km::instantiate(content_template("templates/vehicles/helicopter.json"), km::vec3(0, 12, 10), km::identity());
  h->send_message("my_spawn_id", 0);
  frames(1);
  rocket(km::vec3(0, 12, -6), h->tf().position());
  ASSERT_TRUE(frames_until([] { return GameManager::heli_destroyed == 1; }, 90)) << "the rocket never struck";
  // The counter is what ends the wait; two more frames let the spent rocket go, the blast appear
  // and any second count show up.
  frames(2);
  EXPECT_EQ(count_named("Rocket(Clone)"), 0u) << "the rocket is spent";
  EXPECT_EQ(count_named("RocketBlast(Clone)"), 1u);
  EXPECT_EQ(GameManager::heli_destroyed, 1) << "once";
  EXPECT_TRUE(h->get_component<km::physics::rigid_body>()->use_gravity()) << "it comes down";
  for (auto* gun : h->get_components_in_children<kestrelmoor::enemy_weapon_controller>(true))
    EXPECT_FALSE(gun->enabled()) << "and holds its fire";
  ASSERT_TRUE(frames_until([&] { return !h->get_component<kestrelmoor::heli_controller>()->enabled(); }, 10 * 60))
      << "it crashes on the sand";
  EXPECT_EQ(GameManager::heli_destroyed, 1) << "the crash does not count it again";
}

TEST_F(WarheadTest, ARocketOnAnArmouredCarMakesItExplodeIntoItsWreck) {
  km::game_object* c =
      km::instantiate(content_template("templates/vehicles/armoured_car.json"), km::vec3(0, 0, 10), km::identity());
  c->send_message("set_spawn_id", 0);
  frames(1);
  // Start and aim are both 1.2 above the ground plane, so the rocket flies level along +Z into the
  // car.
  rocket(km::vec3(0, 1.2f, -4), c->tf().position() + km::vec3(0, 1.2f, 0));
  ASSERT_TRUE(frames_until([] { return GameManager::humvee_destroyed == 1; }, 90));
  frames(2);
  EXPECT_EQ(count_named("ArmouredCar(Clone)"), 0u);
  EXPECT_EQ(count_named("RocketBlast(Clone)"), 1u);
}

struct soldier_case {
  const char* name;
  int damage;
  bool thrown;
};

class HeavyWarhead : public WarheadTest, public ::testing::WithParamInterface<soldier_case> {};

// The shell is not explosive, so the damage figure alone decides the throw. The near soldier
// stands about 6.7 from the landing point and the far one about 48, both outside the shell's
// radius of 5.
TEST_P(HeavyWarhead, OnlyAWarheadOfMoreThan80ThrowsEverySoldierFromWhereItLands) {
  soldier_record& near = soldier(km::vec3(3, 0, 4));
  soldier_record& far = soldier(km::vec3(-30, 0, 35));
  Damage& w = shell(km::vec3(0, 0.5f, -2), GetParam().damage, false);
  // Replaces the helper's +Z push, so the shell drops straight down and x and z stay 0 and -2, the
  // point the soldiers are told.
  w.owner().get_component<km::physics::rigid_body>()->set_velocity(km::vec3(0, -20, 0));  // into the ground
  ASSERT_TRUE(frames_until([&] { return count_named("Shell") == 0; }, 30)) << "the ground never set it off";
  const int expected = GetParam().thrown ? 1 : 0;
  EXPECT_EQ(near.count("explode("), expected);
  EXPECT_EQ(far.count("explode("), expected) << "every soldier is told; each judges the distance itself";
  // With no message sent there may be no first entry to read.
  if (GetParam().thrown) {
    EXPECT_EQ(near.heard[0], "explode(0,0,-2)");
  }
}

// The 80 row pins the limit itself: exactly 80 must not throw.
INSTANTIATE_TEST_SUITE_P(Damage, HeavyWarhead,
                         ::testing::Values(soldier_case{"hundred", 100, true}, soldier_case{"eighty", 80, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WarheadTest, ADirectHitHurtsOnceAndABlastHurtsEachTargetInReachOnce) {
  DamageManager& struck = crate(km::vec3(0, 0.5f, 4), 100);
  shell(km::vec3(0, 0.5f, 0), 20, false);
  ASSERT_TRUE(frames_until([&] { return struck.HP != 100; }, 30));
  EXPECT_EQ(struck.HP, 80);

  // At x = 10 the second half stays clear of the first. The blast sits at z = 1.5 with a radius of
  // 5: the near crate's face is 2 away, the other's 12. One hurt leaves 100 - 30 = 70, two would
  // leave 40.
  DamageManager& near = crate(km::vec3(10, 0.5f, 4), 100);
  DamageManager& beyond = crate(km::vec3(10, 0.5f, 14), 100);
  Damage& blast = shell(km::vec3(10, 0.5f, 1.5f), 30, true);
  // Left moving at 20, the shell would drift 2 units during the 0.1 s fuse, right up to the near
  // crate.
  blast.owner().get_component<km::physics::rigid_body>()->set_velocity(km::vec3(0, 0, 0));
  blast.HitedActive = false;  // a fuse instead of contact
  blast.TimeActive = 0.1f;
  seconds(0.3f);
  EXPECT_EQ(near.HP, 70) << "two colliders, one target: hurt once";
  EXPECT_EQ(beyond.HP, 100);
  EXPECT_EQ(count_named("Shell"), 0u);
}

TEST_F(WarheadTest, HitPointsOf100FallToFiveHitsOf20AndLeaveTheirEffectUnderParent) {
  // The crate is never handed this object, yet its debris must end up as a child of it.
  km::game_object& parent = object("parent");
  DamageManager& d = crate(km::vec3(0, 0.5f, 30), 100);
  d.Effect = empty_template("Debris");
  frames(1);
  for (int i = 0; i < 4; ++i) d.ApplyDamage(20);
  frames(1);
  EXPECT_EQ(count_named("Crate"), 1u) << "alive at 20";
  d.ApplyDamage(20);
  // A sixth hit must not leave a second debris.
  d.ApplyDamage(20);  // the same frame: it is dying already
  frames(1);
  EXPECT_EQ(count_named("Crate"), 0u);
  EXPECT_EQ(count_named("Debris(Clone)"), 1u);
  EXPECT_EQ(e().find_by_name("Debris(Clone)")->parent(), &parent);
}

TEST_F(WarheadTest, ARocketGoesOffHalfASecondBeforeItsEndOfLife) {
  km::game_object& r = rocket(km::vec3(0, 40, -20), km::vec3(0, 80, 100));  // up into the empty sky
  auto* m = r.get_component<MoverMissile>();
  m->LifeTime = 2.0f;
  m->Seeker = false;
  frames(1);
  // With a life of 2 s the rocket is due to go off at 1.5 s. This check falls just after 1.4 s and
  // the next just after 1.6 s, still short of 2 s, so plain expiry cannot explain its going.
  seconds(1.4f);
  EXPECT_EQ(count_named("Rocket(Clone)"), 1u);
  EXPECT_EQ(count_named("RocketBlast(Clone)"), 0u);
  seconds(0.2f);
  EXPECT_EQ(count_named("Rocket(Clone)"), 0u);
  EXPECT_EQ(count_named("RocketBlast(Clone)"), 1u) << "it went off instead of just vanishing";
}

}  // namespace
}  // namespace km_test
