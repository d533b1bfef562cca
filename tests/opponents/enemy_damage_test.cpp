/*
 * Kills soldiers built from the game's own templates and checks what one death sets off: the kill
 * count, HUD text, voice cue, rail controller and waypoint bookkeeping, blood, falling body and
 * final removal. The fixture builds the surroundings and lists the soldier at a waypoint before
 * the first frame, in which the soldier looks up its waypoint. Tests then hurt it through direct
 * calls or messages, the two ways damage reaches it. Kill counters and the controller reference
 * are static, shared by all soldiers, whereas health and death belong to each one.
 */
#include "opponents/enemy_damage.h"

#include "opponents/enemy_attacking_1.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_damage;
using kestrelmoor::GameManager;

// A soldier of the game's content standing on the ground at the current waypoint's marker,
// with the HUD, the voice object and the rail controller it reports to.
class soldier_damage_test : public opponents_test {
 protected:
  // The order matters: the soldier must be in the waypoint's list before the closing frame,
  // because that is when it searches for its waypoint.
  soldier_damage_test() {
    km::game_object& ground = object("Ground", nullptr, km::vec3(0, -0.5f, 0));
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the soldier
    // stands.
    ground.add_component<km::physics::box_collider>()->set_size(km::vec3(40, 1, 40));
    hud_ = &make_hud();
    voice_ = &make_voice();
    rail_ = make_rail();
    // Matches the two entries of the waypoint's list, so that one kill should leave 1 in both
    // places.
    rail_.controller->enemiesLeft = 2;
    soldier_ = km::instantiate(content_template("templates/soldiers/soldier_olive.json"), km::vec3(0, 0, 8),
                               km::euler(0, 180, 0));
    other_ = &object("OtherSoldier");
    rail_.waypoint->enemies = {km::ref<km::game_object>(soldier_), km::ref<km::game_object>(other_)};
    damage_ = soldier_->get_component<enemy_damage>();
    frames(1);
  }

  // Counts instances by their clone name over the whole scene, so a test with several soldiers has
  // to compare before and after.
  std::size_t bloods() const { return count_named("Blood(Clone)"); }
  std::size_t explosions() const { return count_named("Explosion(Clone)"); }
  std::vector<km::physics::rigid_body*> bodies() const {
    return soldier_->get_components_in_children<km::physics::rigid_body>(true);
  }

  kestrelmoor::InGameGUI* hud_ = nullptr;
  opponent_message_record* voice_ = nullptr;
  rail rail_;
  km::game_object* soldier_ = nullptr;
  km::game_object* other_ = nullptr;
  enemy_damage* damage_ = nullptr;
};

// While the soldier lives its bones' bodies are kinematic, which keeps physics from pulling
// against the animation; death switches them over.
TEST_F(soldier_damage_test, at_start_it_finds_its_waypoint_and_the_animation_drives_every_bone) {
  EXPECT_EQ(damage_->my_waypoint.get(), &rail_.waypoint->owner());
  EXPECT_EQ(enemy_damage::gameController.get(), rail_.controller);
  ASSERT_NE(damage_->anim_controller.get(), nullptr);
  ASSERT_GE(bodies().size(), 10u);
  for (auto* b : bodies()) EXPECT_TRUE(b->is_kinematic()) << b->owner().name();
  EXPECT_EQ(damage_->health_value, 100);
}

TEST_F(soldier_damage_test, one_rail_hit_kills_counts_once_reports_once_drops_the_body_and_removes_it_after_5_s) {
  // Taken before the hit, so the 5 seconds until removal can be measured from the moment of death.
  const double died_at = now();
  damage_->damage_is(500.0f);
  EXPECT_TRUE(damage_->is_dead);
  EXPECT_EQ(soldier_->tag(), "dead_soldier");
  EXPECT_EQ(GameManager::soldier_killed, 1);
  EXPECT_EQ(hud_->enemies_killed_count->resolved_text(), "1");
  EXPECT_EQ(voice_->heard, std::vector<std::string>{"play_enemy_die_sound"});
  EXPECT_EQ(rail_.controller->enemiesLeft, 1);
  // The dead soldier leaves the waypoint's list as well as the count, and the other entry must
  // survive that removal.
  ASSERT_EQ(rail_.waypoint->enemies.size(), 1u);
  EXPECT_EQ(rail_.waypoint->enemies[0].get(), other_);
  EXPECT_EQ(bloods(), 1u);
  for (auto* b : bodies()) EXPECT_FALSE(b->is_kinematic()) << b->owner().name();

  // The gun leaves the hand with a body and a convex hull of its own, still inside the soldier.
  km::game_object* gun = soldier_->get_component<kestrelmoor::enemy_attacking_1>()->gun.get();
  ASSERT_NE(gun, nullptr);
  // The gun stays a child of the soldier's root, so it falls on its own but is still removed
  // together with the body.
  EXPECT_EQ(gun->parent(), soldier_);
  ASSERT_NE(gun->get_component<km::physics::rigid_body>(), nullptr);
  auto* hull = gun->get_component<km::physics::mesh_collider>();
  ASSERT_NE(hull, nullptr);
  EXPECT_TRUE(hull->convex());

  // Later hits change nothing.
  damage_->damage_is(500.0f);
  damage_->die_with_barrel_explosion();
  soldier_->send_message("damage_is", 10000);
  EXPECT_EQ(GameManager::soldier_killed, 1);
  EXPECT_EQ(rail_.controller->enemiesLeft, 1);
  EXPECT_EQ(voice_->heard.size(), 1u);
  EXPECT_EQ(bloods(), 1u);

  // The animator goes only after a frame has passed, not inside damage_is, so the fall is measured
  // from here on.
  frames(1);
  EXPECT_EQ(soldier_->get_component<km::animator>(), nullptr) << "the animation lets go of the body";
  km::transform* head_bone = soldier_->tf().find("Hips/Spine/Chest/Neck/Head");
  ASSERT_NE(head_bone, nullptr);
  km::game_object* head = &head_bone->owner();
  const float head_height = head->tf().position().y;
  seconds(2.0f);
  EXPECT_LT(head->tf().position().y, 0.5f) << "fell from " << head_height;
  EXPECT_LT(gun->tf().position().y, 0.4f) << "the gun dropped too";

  // The two loops bracket the removal: the body is still there at 4.9 s and gone by 5.1 s. From
  // then on soldier_ and damage_ must not be used.
  const km::ref<km::game_object> body(soldier_);
  while (now() < died_at + 4.9) frames(1);
  EXPECT_TRUE(body) << "still lying there";
  while (now() < died_at + 5.1) frames(1);
  EXPECT_FALSE(body) << "removed after 5 s";
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// Each hit is truncated before it is subtracted: 99.9 takes 99 and leaves 1, then 0.9 takes 0 yet
// still draws blood. Health is not clamped at zero, so 150 leaves -50. Death comes at 0 or below,
// and later hits neither subtract nor bleed: after 1000 the health stays at -900.
TEST_F(soldier_damage_test, hits_take_whole_amounts_until_nothing_is_left) {
  struct row {
    std::vector<float> hits;
    int health_left;
    bool dead;
    std::size_t blood;  // one splash per hit that counted
  };
  const row rows[] = {
      {{50.0f}, 50, false, 1},            // a body shot from level 4 on
      {{50.0f, 50.0f}, 0, true, 2},       // takes two
      {{150.0f}, -50, true, 1},           // the rifle's shot
      {{99.9f, 0.9f}, 1, false, 2},       // amounts are truncated
      {{100.0f}, 0, true, 1},             // exactly the health
      {{1000.0f, 50.0f}, -900, true, 1},  // dead: the second does not count
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.hits));
    // No frame runs between creating this soldier and hitting it, so damage has to work before its
    // first frame too.
    km::game_object* s =
        km::instantiate(content_template("templates/soldiers/soldier_desert.json"), km::vec3(3, 0, 8), km::identity());
    auto* d = s->get_component<enemy_damage>();
    // Splashes of earlier rows may still be in the scene, so only the difference belongs to this
    // row.
    const std::size_t blood_before = bloods();
    for (float h : r.hits) d->damage_is(h);
    EXPECT_EQ(d->health_value, r.health_left);
    EXPECT_EQ(d->is_dead, r.dead);
    EXPECT_EQ(bloods() - blood_before, r.blood);
  }
}

// On a living soldier both deaths bleed once, and the air strike adds an explosion. On a body the
// strike skips the blood, since the death is not repeated, but still shows its explosion.
TEST_F(soldier_damage_test, an_air_strike_adds_its_explosion_even_on_the_dead_and_a_barrel_only_bleeds) {
  struct row {
    const char* what;
    bool dead_before;
    bool air_strike;
    std::size_t blood, explosion;
  };
  const row rows[] = {
      {"air strike", false, true, 1, 1},
      {"barrel", false, false, 1, 0},
      {"air strike on a body", true, true, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    km::game_object* s =
        km::instantiate(content_template("templates/soldiers/soldier_urban.json"), km::vec3(-3, 0, 8), km::identity());
    auto* d = s->get_component<enemy_damage>();
    if (r.dead_before) d->damage_is(500.0f);
    const std::size_t blood_before = bloods(), explosion_before = explosions();
    s->send_message(r.air_strike ? "die_with_air_strike" : "die_with_barrel_explosion");
    EXPECT_TRUE(d->is_dead);
    EXPECT_EQ(bloods() - blood_before, r.blood);
    EXPECT_EQ(explosions() - explosion_before, r.explosion);
  }
}

// A message without a receiver is logged as an error, so an empty error list shows that each name
// is registered.
TEST_F(soldier_damage_test, the_messages_it_only_receives_find_their_receiver) {
  soldier_->send_message("turn_hudd_off");
  soldier_->send_message("my_spawn_id", 4);
  soldier_->send_message("golden_shot_stop_navmesh_agent");
  // Without patrol movements on it, the alarm changes nothing.
  soldier_->send_message("start_shooting");
  EXPECT_FALSE(damage_->anim_controller->get_bool("scared_run"));
  EXPECT_FALSE(damage_->is_dead);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(soldier_damage_test, the_last_waypoint_listing_the_soldier_is_its_own) {
  auto* later = object("W2").add_component<Tavix::TVXWaypoint>();
  later->nextWaypoint.clear();
  auto* empty = object("W3").add_component<Tavix::TVXWaypoint>();
  empty->nextWaypoint.clear();
  km::game_object* s =
      km::instantiate(content_template("templates/soldiers/soldier_night.json"), km::vec3(0, 0, 12), km::identity());
  rail_.waypoint->enemies.push_back(km::ref<km::game_object>(s));
  later->enemies = {km::ref<km::game_object>(s)};
  // The soldier is listed by the first two waypoints but not the third. The search must let the
  // second replace the first, and must keep that result when the third does not list the soldier.
  // All of this is in place before the frame in which the soldier searches.
  rail_.controller->waypoints = {km::ref<km::game_object>(&rail_.waypoint->owner()),
                                 km::ref<km::game_object>(&later->owner()), km::ref<km::game_object>(&empty->owner())};
  frames(1);
  EXPECT_EQ(s->get_component<enemy_damage>()->my_waypoint.get(), &later->owner());
}

// Runs without the fixture, so there is no HUD, voice, rail or gun. The death must still reach the
// tag change, and the log must name the object so that its content can be corrected.
TEST(enemy_damage_content, a_soldier_without_a_gun_is_named_when_it_dies) {
  // Declared outside the inner block so that it outlives the engine and can be read after the
  // engine is gone.
  log_capture logs;
  {
    km::engine e;
    km::game_object& s = e.create_object("Scarecrow");
    auto* d = s.add_component<enemy_damage>();
    d->damage_is(500.0f);
    EXPECT_EQ(s.tag(), "dead_soldier");
  }
  EXPECT_TRUE(logs.has_error_with({"Scarecrow", "gun"}));
}

}  // namespace
}  // namespace km_test
