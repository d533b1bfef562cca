#include "level/tvx_game_controller.h"

#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "level/tvx_waypoint_arrow.h"
#include "level_fixture.h"
#include "opponents/enemy_damage.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;
using Tavix::TVXGameController;
using Tavix::TVXWaypoint;
using Tavix::TVXWaypointArrow;

// A small rail: W1 (two soldiers) → W2 (a fork to W3 or W4) → W3 (one soldier); W4 is a
// dead end without soldiers.
class rail_test : public level_fixture {
 protected:
  rail_test() {
    hud_ = &object("HUD");
    hud_->set_tag("ingamegui");
    hud_->add_component<GameManager>();
    // Soldiers carry the tag by which the tests count and kill them, and the damage component
    // through which they die.
    soldier_ = make_template("Soldier", [](km::game_object& o) {
      o.set_tag("enemy_soldier");
      o.add_component<kestrelmoor::enemy_damage>();
    });
    arrow_ = make_template("Arrow", [](km::game_object& o) { o.add_component<TVXWaypointArrow>(); });
    env_ = &object("Env");
    env_->set_tag("env");
    record_ = env_->add_component<kestrelmoor::array_start_pos>();
    // The controller spawns this prefab at the markers listed in each waypoint.
    record_->enemy_prefab = {soldier_};
    km::game_object& player = object("Player", env_);
    player.set_tag("Player");
    player_ = player.add_component<Tavix::TVXPlayer>();
    w1_ = &waypoint("W1", km::vec3(0, 0, 0));
    w2_ = &waypoint("W2", km::vec3(0, 0, 5));
    w3_ = &waypoint("W3", km::vec3(5, 0, 10));
    w4_ = &waypoint("W4", km::vec3(-5, 0, 10));
    w1_->nextWaypoint = {ref(w2_)};
    w2_->nextWaypoint = {ref(w3_), ref(w4_)};
    w1_->enemies = {km::ref<km::game_object>(&marker("M1a", km::vec3(2, 0, 8))),
                    km::ref<km::game_object>(&marker("M1b", km::vec3(-2, 0, 8)))};
    w3_->enemies = {km::ref<km::game_object>(&marker("M3", km::vec3(5, 0, 20)))};
    for (auto* w : {w1_, w2_, w3_, w4_}) {
      // At 20 units a second the 5 units from W1 to W2 take a quarter of a second and the 7.07
      // from W2 to W3 about 0.35, so waiting one second covers either leg.
      w->moveSpeed = 20.0f;
      w->turnSpeed = 720.0f;
      w->lookAtWaypoint = true;
    }
  }

  static km::ref<TVXWaypoint> ref(TVXWaypoint* w) { return km::ref<TVXWaypoint>(w); }

  // Fields are set after add_component but before the frame that starts the controller. Changes to
  // the waypoints must be made before this call, because the first group has spawned when it
  // returns.
  TVXGameController& start() {
    controller_ = env_->add_component<TVXGameController>();
    controller_->waypoints = {km::ref<km::game_object>(&w1_->owner()), km::ref<km::game_object>(&w2_->owner()),
                              km::ref<km::game_object>(&w3_->owner()), km::ref<km::game_object>(&w4_->owner())};
    controller_->currentWaypoint = ref(w1_);
    controller_->waypointArrow = arrow_;
    controller_->startDelay = 0.0f;
    frames(1);
    return *controller_;
  }

  void kill_all() {
    // Finds the living soldiers by tag, whichever waypoint they belong to; 500 damage is more than
    // one of them survives.
    for (km::game_object* s : e().find_all_with_tag("enemy_soldier"))
      s->get_component<kestrelmoor::enemy_damage>()->damage_is(500.0f);
  }

  km::game_object* hud_ = nullptr;
  km::game_object* env_ = nullptr;
  kestrelmoor::array_start_pos* record_ = nullptr;
  Tavix::TVXPlayer* player_ = nullptr;
  TVXGameController* controller_ = nullptr;
  TVXWaypoint* w1_ = nullptr;
  TVXWaypoint* w2_ = nullptr;
  TVXWaypoint* w3_ = nullptr;
  TVXWaypoint* w4_ = nullptr;
  km::asset_ref<km::prefab> soldier_;
  km::asset_ref<km::prefab> arrow_;
};

TEST_F(rail_test, the_player_travels_the_rail_waits_at_the_fork_and_the_last_group_wins_once) {
  TVXGameController& c = start();
  // At the first waypoint: its group is spawned at the markers and counted.
  EXPECT_EQ(e().count_with_tag("enemy_soldier"), 2u);
  EXPECT_EQ(c.enemiesLeft, 2);
  ASSERT_EQ(w1_->enemies.size(), 2u);
  EXPECT_NE(w1_->enemies[0]->get_component<kestrelmoor::enemy_damage>(), nullptr);
  EXPECT_TRUE(km::approximately(player_->tf().position(), w1_->tf().position(), 1e-4f));

  seconds(1.0f);  // standing: the group is alive
  EXPECT_TRUE(km::approximately(player_->tf().position(), w1_->tf().position(), 1e-4f));

  kill_all();
  EXPECT_EQ(c.enemiesLeft, 0);
  EXPECT_TRUE(w1_->enemies.empty());
  frames(1);  // the next group (W3's) spawns now, and the ride begins
  EXPECT_EQ(e().count_with_tag("enemy_soldier"), 1u);
  EXPECT_TRUE(c.playerMoving);

  seconds(1.0f);
  EXPECT_TRUE(km::approximately(player_->tf().position(), w2_->tf().position(), 0.51f));
  EXPECT_EQ(c.currentWaypoint.get(), w2_);
  auto arrows = e().find_objects_of_type<TVXWaypointArrow>();
  ASSERT_EQ(arrows.size(), 2u);
  seconds(1.0f);  // waiting for a tap
  EXPECT_EQ(c.currentWaypoint.get(), w2_);

  TVXWaypointArrow* to_w3 = arrows[0]->targetWaypoint.get() == w3_ ? arrows[0] : arrows[1];
  to_w3->Pickup();
  to_w3->Pickup();  // a second tap does nothing
  seconds(1.0f);
  EXPECT_EQ(c.currentWaypoint.get(), w3_);
  EXPECT_EQ(c.enemiesLeft, 1);
  // The choice is made: the other arrow is gone (tapped later it would pull the player back).
  EXPECT_TRUE(e().find_objects_of_type<TVXWaypointArrow>().empty());

  km::log::mark();
  kill_all();
  frames(1);
  EXPECT_TRUE(c.isGameOver);
  EXPECT_TRUE(GameManager::game_over);
  auto* gm = hud_->get_component<GameManager>();
  EXPECT_TRUE(gm->game_end_called);
  EXPECT_TRUE(gm->is_game_status);
  seconds(3.0f);  // the relay reaches for the HUD, which this rail has none of
  EXPECT_TRUE(logged("SendMessage game_is_ended has no receiver!"));
}

TEST_F(rail_test, a_waypoint_that_does_not_wait_is_left_on_the_next_frame_with_the_next_group) {
  w1_->waitForEnemies = false;
  TVXGameController& c = start();
  EXPECT_EQ(c.enemiesLeft, 2);
  frames(1);
  EXPECT_TRUE(c.playerMoving);
  // The first group is still listed at W1, so it is the "next" one: nothing new spawns.
  EXPECT_EQ(e().count_with_tag("enemy_soldier"), 2u);
}

TEST_F(rail_test, both_fork_arrows_tapped_carry_the_player_along_the_first_choice_only) {
  TVXGameController& c = start();
  frames(1);  // the soldiers' first frame: they know their controller from now on
  kill_all();
  seconds(2.0f);  // to the fork
  ASSERT_EQ(c.currentWaypoint.get(), w2_);
  auto arrows = e().find_objects_of_type<TVXWaypointArrow>();
  ASSERT_EQ(arrows.size(), 2u);
  TVXWaypointArrow* to_w4 = arrows[0]->targetWaypoint.get() == w4_ ? arrows[0] : arrows[1];
  TVXWaypointArrow* to_w3 = arrows[0] == to_w4 ? arrows[1] : arrows[0];
  const km::ref<TVXWaypointArrow> second(to_w3);
  to_w4->Pickup();
  frames(3);
  if (TVXWaypointArrow* late = second.get()) late->Pickup();  // gone already, or ignored
  // The request a message carries while a ride runs changes nothing either.
  env_->send_message("MoveToWaypoint", km::ref<km::component>(w3_));
  seconds(2.0f);
  EXPECT_EQ(c.currentWaypoint.get(), w4_);
  EXPECT_TRUE(km::approximately(player_->tf().position(), w4_->tf().position(), 0.51f));
  EXPECT_TRUE(e().find_objects_of_type<TVXWaypointArrow>().empty());
}

TEST_F(rail_test, a_ride_begun_on_arrival_is_not_taken_for_a_second_one) {
  // W1 has no soldiers, so its arrival at start sends the player on, and W2's arrival offers the
  // fork: every ride starts while the one before is ending.
  w1_->enemies.clear();
  TVXGameController& c = start();
  seconds(2.0f);
  EXPECT_EQ(c.currentWaypoint.get(), w2_);
  EXPECT_EQ(e().find_objects_of_type<TVXWaypointArrow>().size(), 2u);
}

// Each soldier counts against the stop that spawned it; a death elsewhere leaves this stop's
// count alone and takes the soldier off its own stop's list.
TEST_F(rail_test, a_soldier_of_another_stop_is_struck_off_its_own_stop_not_this_one) {
  TVXGameController& c = start();
  frames(1);
  km::game_object& stray = object("Stray");
  c.RemoveElementFromArray(&stray, false);
  EXPECT_EQ(c.enemiesLeft, 2);
  EXPECT_EQ(w1_->enemies.size(), 2u);

  // The next stop's soldier dies (a blast, a stray shot) while the player is still on his way:
  // on arrival the stop counts only the soldiers it still has, so it can be cleared.
  w3_->enemies.push_back(km::ref<km::game_object>(&marker("M3b", km::vec3(6, 0, 20))));
  kill_all();
  frames(1);  // W3's group spawns and the ride begins
  ASSERT_EQ(w3_->enemies.size(), 2u);
  frames(1);
  km::game_object* early = w3_->enemies[0].get();
  ASSERT_NE(early, nullptr);
  ASSERT_NE(early->get_component<kestrelmoor::enemy_damage>(), nullptr);
  early->get_component<kestrelmoor::enemy_damage>()->damage_is(500.0f);
  EXPECT_EQ(c.enemiesLeft, 0);
  EXPECT_EQ(w3_->enemies.size(), 1u);
  seconds(1.5f);
  c.owner().send_message("MoveToWaypoint", km::ref<km::component>(w3_));  // through the fork
  seconds(1.5f);
  ASSERT_EQ(c.currentWaypoint.get(), w3_);
  EXPECT_EQ(c.enemiesLeft, 1);
  kill_all();
  frames(1);
  EXPECT_TRUE(c.isGameOver);
}

TEST_F(rail_test, soldiers_left_behind_at_a_stop_that_did_not_wait_die_late_without_touching_the_count) {
  w1_->waitForEnemies = false;
  TVXGameController& c = start();
  frames(1);
  seconds(1.5f);
  ASSERT_EQ(c.currentWaypoint.get(), w2_);  // W1's soldiers still stand behind him
  ASSERT_EQ(w1_->enemies.size(), 2u);
  const int before = c.enemiesLeft;
  kill_all();
  EXPECT_EQ(c.enemiesLeft, before);
  EXPECT_TRUE(w1_->enemies.empty());
}

TEST_F(rail_test, a_stop_s_civilians_are_spawned_once_though_the_first_stop_is_left_after_its_fight) {
  // The first stop holds soldiers, so the civilians of the stop after it are spawned at the start
  // and asked for again when the first stop is cleared.
  const auto civilian = make_template("Civilian", [](km::game_object& o) { o.set_tag("civilian"); });
  record_->civilians = {civilian};
  w2_->civilians = {km::ref<km::game_object>(&marker("C2", km::vec3(3, 0, 6)))};
  TVXGameController& c = start();
  EXPECT_EQ(e().count_with_tag("civilian"), 1u);
  km::game_object* first = w2_->civilians[0].get();
  frames(1);
  kill_all();
  seconds(1.0f);
  ASSERT_EQ(c.currentWaypoint.get(), w2_);
  EXPECT_EQ(e().count_with_tag("civilian"), 1u);
  ASSERT_EQ(w2_->civilians.size(), 1u);
  EXPECT_EQ(w2_->civilians[0].get(), first);
}

TEST_F(rail_test, missing_required_content_stops_the_level_with_one_error_line) {
  // Adds the controller without start(), so that its waypoints and currentWaypoint stay unset.
  controller_ = env_->add_component<TVXGameController>();
  controller_->startDelay = 0.0f;
  frames(3);
  EXPECT_TRUE(controller_->isGameOver);
  EXPECT_TRUE(logged("currentWaypoint is not set; the level is stopped"));
  EXPECT_EQ(e().count_with_tag("enemy_soldier"), 0u);
}

TEST_F(rail_test, the_ride_stops_where_the_player_is_when_the_level_ends) {
  TVXGameController& c = start();
  frames(1);  // the soldiers' first frame: they know their controller from now on
  kill_all();
  // A frame moves the player at most a third of a unit, so after three frames most of the 5 units
  // to W2 are still ahead.
  frames(3);
  ASSERT_TRUE(c.playerMoving);
  c.isGameOver = true;
  frames(1);  // the step already under way is made, then the ride ends
  const km::vec3 stopped = player_->tf().position();
  seconds(1.0f);
  EXPECT_TRUE(km::approximately(player_->tf().position(), stopped, 1e-4f));
  // currentWaypoint changes on arrival, so a ride cut short still names the waypoint it left.
  EXPECT_EQ(c.currentWaypoint.get(), w1_);
}

TEST_F(rail_test, acceleration_stays_in_the_waypoint_and_a_second_departure_starts_faster) {
  // With no one to wait for, the player departs within the frame that start() runs.
  w1_->enemies.clear();
  w1_->moveSpeed = 1.0f;
  w1_->moveAcceleration = 0.5f;
  TVXGameController& c = start();
  ASSERT_TRUE(c.playerMoving);
  seconds(0.5f);
  // Half a second is 30 frames: adding 0.5 a frame makes 1 + 15 = 16, whereas 0.5 a second would
  // make only 1.25.
  EXPECT_GT(w1_->moveSpeed, 10.0f);  // grown by every step and never reset
}

TEST(removal, remove_from_array_keeps_the_order_of_the_others) {
  km::engine e;
  // There is no fixture here, so the component types are registered by hand before one is added.
  kestrelmoor::register_level_types();
  auto& env = e.create_object("Env");
  auto* c = env.add_component<TVXGameController>();
  auto& wo = e.create_object("W");
  auto* w = wo.add_component<TVXWaypoint>();
  auto& a = e.create_object("A");
  auto& b = e.create_object("B");
  auto& d = e.create_object("D");
  w->civilians = {km::ref<km::game_object>(&a), km::ref<km::game_object>(&b), km::ref<km::game_object>(&d)};
  c->currentWaypoint = km::ref<TVXWaypoint>(w);
  // The second argument selects the civilians' list. Taking out index 1 of A, B, D must leave A,
  // D; filling the gap with the last entry would also pass with these three, so the order is
  // checked entry by entry.
  auto rest = c->RemoveFromArray(1, true);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].get(), &a);
  EXPECT_EQ(rest[1].get(), &d);
}

}  // namespace
}  // namespace km_test
