/*
 * Exercises the rail enemy from its arrival to its death: pausing, attacking, aiming, being
 * counted by the level controller, being shot and being revived, and finally the content rules for
 * its template. Most tests build an enemy from a template made in code, run frames so that it
 * starts, then either wait for its timers or call its methods directly. Player, controller and
 * current waypoint are shared by the fixture, so health, score and enemiesLeft show what an enemy
 * did. The content tests stand apart: they write a small project to disk and read the findings of
 * the checker.
 */
#include "opponents/tvx_enemy.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "level/tvx_weapon.h"
#include "opponents/tvx_attack_type.h"
#include "opponents/tvx_flier.h"
#include "opponents/tvx_projectile.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"
#include "platform/content/content_check.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

using Tavix::TVXAttackType;
using Tavix::TVXEnemy;
using Tavix::TVXFlier;
using Tavix::TVXPlayer;
using Tavix::TVXProjectile;

// One attack kind of an enemy built in code.
struct kind {
  // When set, the kind receives the round template as its projectile; when clear it has no
  // projectile, and that makes it a melee kind.
  bool ranged;
  int damage;
  float range = 0.5f;
  float speed = 10.0f;
};

// A rail player standing at the origin (his head 1.6 above him) with the controller's hurt
// picture on its canvas, the controller on "env" (not started: its level logic is not under
// test) with one current waypoint, and builders for enemies made in code.
class rail_enemy_test : public rail_player_test {
 protected:
  rail_enemy_test() : rail_player_test(km::vec3(0.0f), km::vec3(0, 1.6f, 0)) {
    rail_.controller->playerObject = km::ref<TVXPlayer>(player_);
    // Both ends of the speed range are equal, so the rounds fly at 30 without a random part.
    round_ = make_template("Round",
                           [](km::game_object& o) { o.add_component<TVXProjectile>()->speedRange = km::vec2(30, 30); });
    // The player gets a frame to start before a test touches his health or sends him damage.
    frames(1);
  }

  // An enemy from a template (so that its creation step sees its authored fields), at `at`.
  TVXEnemy& make_enemy(km::vec3 at, const std::vector<kind>& kinds, bool spawned = true, bool flier = false) {
    const auto t = make_template("Enemy", [&](km::game_object& o) {
      km::game_object& muzzle = template_part("Muzzle", o, km::vec3(0, 1.5f, 0.5f));
      // The enemy holds references to its attack kinds in the order of the list, so currentAttack
      // indexes the list that the test passed in.
      std::vector<km::ref<TVXAttackType>> refs;
      for (const kind& k : kinds) {
        auto* a = o.add_component<TVXAttackType>();
        if (k.ranged) a->projectile = round_;
        a->attackDamage = k.damage;
        a->attackRange = k.range;
        a->attackSpeed = k.speed;
        a->hurtEffect = hurt_sprite_;
        refs.emplace_back(a);
      }
      // The long fixed delay keeps a flier from choosing new flights while a test watches its
      // position or its timer.
      if (flier) o.add_component<TVXFlier>()->moveDelayRange = km::vec2(50, 50);
      auto* en = o.add_component<TVXEnemy>();
      en->isSpawned = spawned;
      en->attackTypes = refs;
      en->muzzles = {km::ref<km::game_object>(&muzzle)};
      en->attackDelayRange = km::vec2(100, 100);  // no attack of its own unless a test asks for one
      // Two points are few enough for one change to kill, and they differ from the default of 10,
      // so a revival to full health is recognisable.
      en->health = 2;
    });
    km::game_object* o = km::instantiate(t, at, km::identity());
    return *o->get_component<TVXEnemy>();
  }

  std::vector<km::game_object*> rounds() const {
    std::vector<km::game_object*> out;
    for (const auto& o : session_->eng().objects())
      if (o->name() == "Round(Clone)" && !o->destroy_pending()) out.push_back(o.get());
    return out;
  }

  km::asset_ref<km::prefab> round_;
};

TEST_F(rail_enemy_test, a_gunner_attacks_after_its_pause_and_its_round_leaves_with_the_attack_s_values_at_the_event) {
  km::game_object* g =
      km::instantiate(content_template("templates/rail_enemies/roof_gunner.json"), km::vec3(8, 10, 30), km::identity());
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->active_self()) << "it waits hidden to be brought in";
  auto* gunner = g->get_component<TVXEnemy>();
  const TVXAttackType* attack = gunner->attackTypes.at(0).get();
  ASSERT_NE(attack, nullptr);
  // The range is set while the gunner is still inactive, because its first pause is drawn when it
  // starts and would otherwise come from the template's values.
  gunner->attackDelayRange = km::vec2(2, 4);
  g->set_active(true);
  frames(1);
  const double started = now();
  // The lower limit gives way by one frame because the count may already have run for the frame in
  // which it was drawn.
  EXPECT_GE(gunner->attackDelayCount, 2.0f - frame_dt);
  EXPECT_LE(gunner->attackDelayCount, 4.0f);

  // The pause is drawn again in the frame the attack animation starts.
  float last = gunner->attackDelayCount;
  // The count only falls between draws, so a value above the previous frame's marks a new draw and
  // with it the start of an attack.
  double attacked = -1.0;
  for (int i = 0; i < 5 * 60 && attacked < 0.0; ++i) {
    frames(1);
    if (gunner->attackDelayCount > last) attacked = now();
    last = gunner->attackDelayCount;
  }
  ASSERT_GE(attacked, 0.0) << "no attack within 5 s";
  EXPECT_GE(attacked - started, 2.0 - 2 * frame_dt);
  EXPECT_LE(attacked - started, 4.0 + 2 * frame_dt);
  EXPECT_GE(gunner->attackDelayCount, 2.0f - frame_dt);
  EXPECT_FALSE(gunner->isAttacking) << "a ranged attack is over once its animation is playing";
  EXPECT_EQ(count_named("GunnerRound(Clone)"), 0u) << "the round waits for the animation's event";

  // The clip's event at 0.35 s fires the round from the muzzle, at the player's head.
  int waited = 0;
  // The limit of 60 frames ends the loop if the event never comes; the next check then fails
  // instead of the test hanging.
  while (count_named("GunnerRound(Clone)") == 0 && waited < 60) {
    frames(1);
    ++waited;
  }
  // At 60 frames a second 0.35 s is 21 frames, and the tolerance allows for two frames either way
  // between the event, the firing and this count.
  EXPECT_NEAR(waited * frame_dt, 0.35f, 2.5f * frame_dt);
  EXPECT_LT(gunner->attackDelayCount, last) << "the pause runs on from the animation's start";
  km::game_object* round = e().find_by_name("GunnerRound(Clone)");
  ASSERT_NE(round, nullptr);
  const auto* shot = round->get_component<TVXProjectile>();
  ASSERT_NE(shot, nullptr);
  // The round must take over the attack kind's values when it is fired: the kind's range becomes
  // its hit area, and damage and hurt effect are passed on unchanged.
  EXPECT_FLOAT_EQ(shot->hitArea, attack->attackRange);
  EXPECT_EQ(shot->damage, attack->attackDamage);
  EXPECT_EQ(shot->hurtEffect.get(), attack->hurtEffect.get());
  EXPECT_EQ(shot->currentTarget.get(), &player_->owner());
  const km::vec3 to_head = km::normalized(player_->playerHead->tf().position() - round->tf().position());
  EXPECT_GT(km::dot(round->tf().forward(), to_head), 0.999f);
  // The round has already had time to move when it is first seen, so it is checked to be near the
  // muzzle, not exactly on it.
  EXPECT_LT(km::distance(round->tf().position(), gunner->muzzles[0]->tf().position()), 1.0f);

  // It flies to him and takes the round's damage.
  seconds(2.0f);
  EXPECT_EQ(player_->health, 10 - attack->attackDamage);
  EXPECT_TRUE(hurt_shown());
}

struct turn_case {
  const char* name;
  bool random;
};

class attack_turn_test : public rail_enemy_test, public ::testing::WithParamInterface<turn_case> {};

TEST_P(attack_turn_test, every_execute_moves_on_to_the_next_kind_melee_ones_too) {
  // Kind 1 is melee and lies between two ranged ones, so a turn that skipped melee kinds would
  // show up. The damage is 0 because only the order matters.
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 20), {{true, 0}, {false, 0}, {true, 0}});
  en.randomAttackType = GetParam().random;
  frames(1);
  std::vector<int> used;
  for (int i = 0; i < 30; ++i) {
    // The index is read before the call, since ExecuteAttack uses the current kind and then moves
    // on.
    used.push_back(en.currentAttack);
    en.ExecuteAttack();
  }
  ASSERT_EQ(used.front(), 0);
  if (!GetParam().random) {
    for (std::size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], static_cast<int>(i % 3)) << i;
  } else {
    std::set<int> seen(used.begin(), used.end());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "drawn over every kind";
    bool out_of_turn = false;
    // A draw may match the regular order now and then, so a single step out of turn is enough.
    // With equal chances, all 29 steps would follow the order once in 3 to the power of 29 runs.
    for (std::size_t i = 1; i < used.size(); ++i) out_of_turn |= used[i] != (used[i - 1] + 1) % 3;
    EXPECT_TRUE(out_of_turn);
  }
  // Each ranged execute fired one round.
  const auto ranged = std::count_if(used.begin(), used.end(), [](int k) { return k != 1; });
  // No frame runs between the thirty calls, so no round has flown off or hit anything, and those
  // still in the scene equal those fired.
  EXPECT_EQ(rounds().size(), static_cast<std::size_t>(ranged));
}

INSTANTIATE_TEST_SUITE_P(enemy, attack_turn_test,
                         ::testing::Values(turn_case{"in_turn", false}, turn_case{"drawn", true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct blow_case {
  const char* name;
  float hurt_time_count;  // the player's hurt timer when the blow lands
  int health_after;
};

class melee_blow_test : public rail_enemy_test, public ::testing::WithParamInterface<blow_case> {};

TEST_P(melee_blow_test, a_blow_shows_the_hurt_picture_and_takes_health_only_outside_the_hurt_time) {
  // The enemy stands 0.4 from the player, inside the default range of 0.5, and carries a flier so
  // that the effect of the blow on hovering can be seen.
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 0.4f), {{false, 3}}, true, true);
  frames(1);
  // A large value makes the reset visible: ExecuteAttack has to bring it down to 1.
  en.owner().get_component<TVXFlier>()->moveDelayCount = 1000.0f;
  player_->hurtTimeCount = GetParam().hurt_time_count;
  en.ExecuteAttack();
  // Outside the hurt time 10 - 3 leaves 7. With 0.5 s of it left the health stays at 10, yet the
  // picture below is shown in both cases.
  EXPECT_EQ(player_->health, GetParam().health_after);
  EXPECT_TRUE(hurt_shown());
  EXPECT_EQ(hurt_picture_->get_component<km::ui::image>()->source.get(), hurt_sprite_.get());
  EXPECT_FLOAT_EQ(en.owner().get_component<TVXFlier>()->moveDelayCount, 1.0f) << "hovering resumes a second later";
  EXPECT_TRUE(rounds().empty());
}

INSTANTIATE_TEST_SUITE_P(enemy, melee_blow_test,
                         ::testing::Values(blow_case{"hurt_time_over", 0.0f, 7},
                                           blow_case{"during_hurt_time", 0.5f, 10}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(rail_enemy_test, a_melee_attack_closes_in_holding_the_hovering_then_plays_and_pauses_again) {
  // This kind has damage 2, range 1 and speed 3, and it starts 12 away, so it has a distance to
  // close before it can strike.
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 12), {{false, 2, 1.0f, 3.0f}}, true, true);
  auto* flier = en.owner().get_component<TVXFlier>();
  flier->moveDelayCount = 50.0f;  // its first flight is to where it stands, and no other comes
  en.attackDelayRange = km::vec2(0.5f, 0.5f);
  frames(1);
  // The pause is cut short so that the attack begins within the next two frames.
  en.attackDelayCount = 0.01f;
  frames(2);
  ASSERT_TRUE(en.isAttacking);
  // The timer was 50 before, so a value above 900 can only come from the attack, which pushes the
  // next hover far away while it closes in.
  EXPECT_GT(flier->moveDelayCount, 900.0f) << "no new hover while closing in";
  // With 60 frames a second and speed 3 each frame covers 5 percent of the rest, so ten frames
  // leave about 0.6 of this distance.
  const float before = km::distance(en.tf().position(), player_->tf().position());
  frames(10);
  const float after = km::distance(en.tf().position(), player_->tf().position());
  // Each frame covers frame time x attackSpeed of what is left (toward a player at the origin
  // the turn about the origin is a straight line).
  EXPECT_NEAR(after, before * std::pow(1.0f - 3.0f * frame_dt, 10.0f), 0.05f);
  // Shrinking from 12 to 1 at that rate takes roughly 49 frames, well under a second, so three
  // seconds also cover the pauses and attacks that follow.
  seconds(3.0f);
  EXPECT_FALSE(en.isAttacking);
  EXPECT_LE(km::distance(en.tf().position(), player_->tf().position()), 1.0f);
  // The last step covers at most 5 percent of a distance just above 1, so the enemy cannot end
  // nearer than about 0.95.
  EXPECT_GT(km::distance(en.tf().position(), player_->tf().position()), 0.9f) << "it stops at its range";
  EXPECT_EQ(player_->health, 10) << "the blow itself comes from the animation's event";
}

TEST_F(rail_enemy_test, it_turns_its_body_flat_and_its_head_straight_at_the_player_s_head) {
  TVXEnemy& en = make_enemy(km::vec3(6, 8, 6), {{true, 1}});
  km::game_object& body = object("Body", &en.owner(), km::vec3(6, 8, 6));
  // The head is 9.6 high and the player's is 1.6, so the line between them is (-6, -8, -6). The
  // body drops the height and keeps (-1, 0, -1).
  km::game_object& head = object("Aim", &en.owner(), km::vec3(6, 9.6f, 6));
  en.enemyBody = km::ref<km::game_object>(&body);
  en.enemyHead = km::ref<km::game_object>(&head);
  frames(2);
  EXPECT_LT(km::distance(body.tf().forward(), km::normalized(km::vec3(-1, 0, -1))), 1e-4f);
  EXPECT_LT(km::distance(head.tf().forward(), km::normalized(km::vec3(-6, -8, -6))), 1e-4f);
}

// ---------------------------------------------------------------- brought in and counted

TEST_F(rail_enemy_test, the_controller_brings_a_waiting_enemy_in_after_its_delay_and_counts_it_once_at_the_stop) {
  // Built as not spawned, the enemy deactivates itself on creation and waits for the controller.
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 20), {{true, 1}}, false);
  km::game_object& obj = en.owner();
  EXPECT_FALSE(obj.active_self());
  rail_.controller->enemiesLeft = 3;
  rail_.controller->start_routine("SpawnEnemy", rail_.controller->SpawnEnemy(&en, 1.5f));
  // Checks at 1.4 s and 1.6 s enclose the delay of 1.5 s; the counter must rise together with the
  // activation and not when the routine is started.
  seconds(1.4f);
  EXPECT_FALSE(obj.active_self());
  EXPECT_EQ(rail_.controller->enemiesLeft, 3);
  seconds(0.2f);
  EXPECT_TRUE(obj.active_self());
  EXPECT_EQ(rail_.controller->enemiesLeft, 4);
  // The enemy remembers the waypoint that counted it. This memory prevents a second count at the
  // same stop and later decides whether its death lowers the counter.
  EXPECT_EQ(en.counted_at(), rail_.waypoint);
  rail_.controller->start_routine("SpawnEnemy", rail_.controller->SpawnEnemy(&en, 0.0f));
  frames(2);
  EXPECT_EQ(rail_.controller->enemiesLeft, 4) << "already one of this stop's enemies";
  en.Die();
  en.Die();
  EXPECT_EQ(rail_.controller->enemiesLeft, 3) << "counted out once";
  EXPECT_FALSE(obj.active_self());
}

TEST_F(rail_enemy_test, the_message_brings_in_the_enemy_of_the_object_it_names) {
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 20), {{true, 1}}, false);
  // The message carries a game object where the routine takes an enemy, so the handler has to find
  // the TVXEnemy on that object first.
  rail_.controller->owner().send_message("SpawnEnemy", km::ref<km::game_object>(&en.owner()));
  EXPECT_FALSE(en.owner().active_self()) << "a routine: it waits for the next frame";
  frames(1);
  EXPECT_TRUE(en.owner().active_self());
  EXPECT_EQ(rail_.controller->enemiesLeft, 1);
  // The player's object has no TVXEnemy, which must end in a logged error and not in a routine
  // without an enemy.
  rail_.controller->owner().send_message("SpawnEnemy", km::ref<km::game_object>(&player_->owner()));
  EXPECT_TRUE(logged_error("SpawnEnemy needs an object with a TVXEnemy")) << ::testing::PrintToString(errors());
}

struct rail_death_case {
  const char* name;
  bool brought_in;   // the controller counted it in
  bool moved_on;     // the player has reached another stop since
  int enemies_left;  // after its death, from 3 at the stop where it dies
};

class enemy_death_count_test : public rail_enemy_test, public ::testing::WithParamInterface<rail_death_case> {};

TEST_P(enemy_death_count_test, a_death_counts_the_enemy_off_only_the_stop_that_counted_it) {
  const rail_death_case& c = GetParam();
  // The enemy is active from the beginning, so the controller's routine in the first two cases
  // counts in one that is already visible.
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 20), {{true, 1}}, true);
  if (c.brought_in) {
    rail_.controller->start_routine("SpawnEnemy", rail_.controller->SpawnEnemy(&en, 0.0f));
    frames(1);
  }
  auto* next = object("W2").add_component<Tavix::TVXWaypoint>();
  if (c.moved_on) rail_.controller->currentWaypoint = km::ref<Tavix::TVXWaypoint>(next);
  // The counter is set after the enemy was counted in, so all cases start from the same 3 and any
  // difference comes from the death.
  rail_.controller->enemiesLeft = 3;  // what the stop counted when the player got there
  // Taking 5 from a health of 2 kills at once.
  en.ChangeHealth(-5);
  EXPECT_TRUE(en.isDead);
  EXPECT_EQ(rail_.controller->enemiesLeft, c.enemies_left);
  // The remembered waypoint is cleared by death even if the counter stayed as it was, so the enemy
  // can be counted again after a revival.
  EXPECT_EQ(en.counted_at(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(enemy, enemy_death_count_test,
                         ::testing::Values(rail_death_case{"brought_in_here", true, false, 2},
                                           rail_death_case{"brought_in_at_a_stop_left_behind", true, true, 3},
                                           rail_death_case{"alive_from_the_start", false, false, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(rail_enemy_test, bringing_back_a_dead_enemy_revives_it_with_full_health_and_its_own_colours) {
  TVXEnemy& en = make_enemy(km::vec3(0, 0, 20), {{true, 1}}, false);
  km::game_object& torso = object("Torso", &en.owner());
  torso.add_component<km::mesh_filter>();
  auto* r = torso.add_component<km::mesh_renderer>();
  en.flashObject = km::ref<km::renderer>(r);
  en.deathEffect = make_template("Fall", [](km::game_object&) {});
  rail_.controller->start_routine("SpawnEnemy", rail_.controller->SpawnEnemy(&en, 0.0f));
  frames(1);
  // This colour differs from the red set below, so the final check proves that the revival
  // restores defaultColor and does not merely keep what the material had.
  en.defaultColor = km::color(0.1f, 0.2f, 0.3f, 1.0f);
  r->get_material().set_color("_EmissionColor", km::color(1, 0, 0, 1));  // caught mid-flash
  en.ChangeHealth(-2);
  ASSERT_TRUE(en.isDead);
  km::game_object* fall = en.currentDeathEffect.get();
  ASSERT_NE(fall, nullptr);
  EXPECT_FALSE(en.owner().active_self());
  // Read after the death, which has already counted the enemy out, so the revival must add exactly
  // one to it.
  const int before = rail_.controller->enemiesLeft;

  rail_.controller->start_routine("SpawnEnemy", rail_.controller->SpawnEnemy(&en, 0.0f));
  frames(1);
  EXPECT_TRUE(en.owner().active_self());
  EXPECT_FALSE(en.isDead);
  // Health comes back from 0 to the ceiling taken at the first change, which was 2.
  EXPECT_FLOAT_EQ(en.health, 2.0f);
  EXPECT_FALSE(fall->active_self());
  EXPECT_EQ(r->get_material().get_color("_EmissionColor"), km::color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(rail_.controller->enemiesLeft, before + 1) << "one of this stop's enemies again";
  en.ChangeHealth(-2);
  // The same pointer shows that the second death switched the existing effect on again and made no
  // new one.
  EXPECT_EQ(en.currentDeathEffect.get(), fall) << "the fall is made once and shown again";
  EXPECT_TRUE(fall->active_self());
}

// ---------------------------------------------------------------- shot by the player

struct hit_case {
  const char* name;
  float weapon_damage;
  float health_after;  // from 3
};

class enemy_shot_down_test : public rail_enemy_test, public ::testing::WithParamInterface<hit_case> {};

TEST_P(enemy_shot_down_test, a_ray_shot_takes_its_weapon_s_damage_rounded_and_the_kill_pays_the_shooter) {
  TVXEnemy& en = make_enemy(km::vec3(0, 1, 10), {{true, 1}});
  en.health = 3;
  en.bonus = 40;
  en.owner().add_component<km::physics::capsule_collider>();
  auto* weapon = object("Rifle").add_component<Tavix::TVXWeapon>();
  weapon->damage = GetParam().weapon_damage;
  // Damage is not part of the hit; it is taken from the weapon the player holds, so he needs one
  // in his list and an index that selects it.
  player_->weapons = {km::ref<Tavix::TVXWeapon>(weapon)};
  player_->weaponIndex = 0;
  frames(1);
  // What the shooting code sends up from the struck collider.
  km::ray_hit hit;
  hit.point = en.tf().position();
  hit.object = km::ref<km::game_object>(&en.owner());
  // A shot consists of two messages, first the place of the hit and then the player who fired.
  // Nothing is checked in between, since the hit alone does not say whose weapon it was.
  en.owner().send_message_upwards(km::message_id("HitObject"), hit, km::send_options::dont_require_receiver);
  en.owner().send_message_upwards(km::message_id("SetHitter"), km::ref<km::component>(player_),
                                  km::send_options::dont_require_receiver);
  EXPECT_EQ(en.hitByPlayer.get(), player_);
  EXPECT_FLOAT_EQ(en.health, GetParam().health_after);
  EXPECT_EQ(en.isDead, GetParam().health_after <= 0.0f);
  // The bonus is paid for the kill and not for the hit: a survivor leaves the score at 0.
  EXPECT_EQ(player_->score, GetParam().health_after <= 0.0f ? 40 : 0);
}

// Halves round to the even neighbour: 2.5 becomes 2 and leaves 1, 3.5 becomes 4 and leaves -1.
// Damage of 0.4 becomes 0, so the hit lands without costing health.
INSTANTIATE_TEST_SUITE_P(enemy, enemy_shot_down_test,
                         ::testing::Values(hit_case{"one", 1.0f, 2.0f}, hit_case{"two_and_a_half_to_two", 2.5f, 1.0f},
                                           hit_case{"three_and_a_half_to_four", 3.5f, -1.0f},
                                           hit_case{"under_a_half_to_none", 0.4f, 3.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- content

struct rule_case {
  const char* name;
  const char* projectile;    // the attack kind's template
  const char* enemy_fields;  // the TVXEnemy's fields in the template
  const char* finding;       // "" for none
};

class enemy_rules_test : public opponents_test, public ::testing::WithParamInterface<rule_case> {};

TEST_P(enemy_rules_test, a_rail_enemy_document_names_what_its_attacks_lack) {
  namespace fs = std::filesystem;
  // mkdtemp writes the generated name into this buffer, so it has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/km_enemy_rules_XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "templates");
  std::ofstream(root / "project.json") << R"({"scenes": []})";
  std::ofstream(root / "templates" / "round.json")
      << R"({"kestrelmoor": "template", "object": {"name": "Round", "components": [{"type": "TVXProjectile"}]}})";
  // This template is valid but has no components, which lets a case name a projectile that exists
  // and still cannot serve as one.
  std::ofstream(root / "templates" / "dud.json") << R"({"kestrelmoor": "template", "object": {"name": "Dud"}})";
  // The ids "g" and "m" are what the references in the enemy's fields resolve to: the gunner
  // itself, which carries the attack kind, and its muzzle child.
  std::ofstream(root / "templates" / "gunner.json") << std::string(R"({"kestrelmoor": "template", "object": {
    "id": "g", "name": "Gunner", "components": [
      {"type": "TVXAttackType", "fields": {"projectile": ")") +
                                                           GetParam().projectile + R"("}},
      {"type": "TVXEnemy", "fields": {)" + GetParam().enemy_fields +
                                                           R"(}}],
    "children": [{"id": "m", "name": "Muzzle"}]}})";
  km::content::content_system cs(e(), root);
  const auto found = km::content::check_all_content(cs);
  // The directory is removed before the checks, because the early return and a failing ASSERT
  // would both skip a later cleanup.
  fs::remove_all(root);
  if (*GetParam().finding == '\0') {
    EXPECT_TRUE(found.empty()) << (found.empty() ? "" : found[0].text());
    return;
  }
  // Exactly one finding is required, so a single mistake must not set off further messages about
  // the same enemy.
  ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found[0].text());
  EXPECT_NE(found[0].text().find("content/templates/gunner.json"), std::string::npos) << found[0].text();
  EXPECT_NE(found[0].text().find(GetParam().finding), std::string::npos) << found[0].text();
}

// These fields satisfy the rules with one attack kind and one muzzle; the failing cases omit one
// of the two or swap the projectile.
constexpr const char* whole_enemy = R"("attackTypes": [{"ref": "g"}], "muzzles": [{"ref": "m"}])";

INSTANTIATE_TEST_SUITE_P(
    enemy, enemy_rules_test,
    ::testing::Values(
        rule_case{"whole", "templates/round.json", whole_enemy, ""},
        rule_case{"no_attack_kinds", "templates/round.json", R"("muzzles": [{"ref": "m"}])",
                  "/objects/Gunner/components/TVXEnemy/attackTypes: a rail enemy needs at least one attack kind"},
        rule_case{"ranged_without_a_muzzle", "templates/round.json", R"("attackTypes": [{"ref": "g"}])",
                  "/objects/Gunner/components/TVXEnemy/muzzles: a ranged attack needs a muzzle"},
        rule_case{"a_round_that_is_no_projectile", "templates/dud.json", whole_enemy,
                  "TVXEnemy/attackTypes[0]: its projectile template has no TVXProjectile on its root"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
