/*
 * Drives the end of a level through messages, tags and static counters, and records the result
 * that comes out. The manager and a recording component share one object, so a result message sent
 * to that object leads, some time later, to a single game_is_ended call that the recorder keeps.
 * The counters are static and outlive a test's objects; adding a manager clears the kill and shot
 * counts but keeps the level number.
 */
#include "level/game_manager.h"

#include "level_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;

// Records the relayed result.
class end_watcher : public km::component {
  KM_COMPONENT(end_watcher, km::component)
 public:
  // Every call is appended, so a result relayed twice shows as a second element.
  std::vector<bool> results;
  void game_is_ended(bool won) { results.push_back(won); }
};

class game_manager_test : public level_fixture {
 protected:
  game_manager_test() {
    // The constructor runs for every test, but the type needs registering only once per process.
    static bool registered = false;
    if (!registered) {
      registered = true;
      km::type_builder<end_watcher>().message<&end_watcher::game_is_ended>("game_is_ended");
    }
    km::game_object& hud = object("HUD");
    hud.set_tag("ingamegui");
    gm_ = hud.add_component<GameManager>();
    watcher_ = hud.add_component<end_watcher>();
    frames(1);
  }
  GameManager* gm_;
  end_watcher* watcher_;
};

struct relay_case {
  const char* name;
  const char* first;
  const char* second;  // sent 1 s later; "" for none
  bool relayed;
};

class relay_test : public game_manager_test, public ::testing::WithParamInterface<relay_case> {};

TEST_P(relay_test, the_first_end_is_relayed_once_with_the_result_of_the_moment) {
  const relay_case& c = GetParam();
  gm_->owner().send_message(c.first);
  seconds(1.0f);
  if (*c.second) gm_->owner().send_message(c.second);
  // One second in, nothing may have been relayed yet, which leaves room for the second message to
  // change the result.
  EXPECT_TRUE(watcher_->results.empty());
  // Three seconds after the first message the relay has happened, carrying the latest result: a
  // win followed by a death gives false.
  seconds(2.0f);
  EXPECT_EQ(watcher_->results, std::vector<bool>{c.relayed});
  seconds(5.0f);
  EXPECT_EQ(watcher_->results.size(), 1u);
  EXPECT_TRUE(GameManager::game_over);
}

INSTANTIATE_TEST_SUITE_P(
    rows, relay_test,
    ::testing::Values(relay_case{"won", "player_won", "", true}, relay_case{"lost", "player_dead", "", false},
                      relay_case{"death_after_the_win_makes_a_loss", "player_won", "player_dead", false},
                      relay_case{"win_after_the_death_makes_a_win", "player_dead", "player_won", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(game_manager_test, the_wave_level_ends_when_every_wave_is_sent_and_nobody_is_left) {
  gm_->max_heli = 1;
  km::game_object& soldier = object("Soldier");
  soldier.set_tag("enemy_soldier");
  GameManager::waves_completed = true;
  // Twice the six frames in which the end is noticed further down, so the level is still running
  // because of the soldier and not for lack of time.
  frames(12);
  EXPECT_FALSE(gm_->is_game_end);
  // The object stays in the scene; the changed tag alone stops it counting as an enemy.
  soldier.set_tag("dead_soldier");
  frames(12);
  EXPECT_FALSE(gm_->is_game_end);  // a helicopter is still required
  GameManager::heli_destroyed = 1;
  frames(6);
  EXPECT_TRUE(gm_->is_game_end);
  EXPECT_TRUE(gm_->is_game_status);
  seconds(3.0f);
  EXPECT_EQ(watcher_->results, std::vector<bool>{true});
  // Static, so it would otherwise still be set when the next test starts.
  GameManager::waves_completed = false;
}

TEST_F(game_manager_test, a_new_level_clears_the_counters_but_not_the_level_number) {
  GameManager::soldier_killed = 7;
  GameManager::headshot_count = 2;
  GameManager::total_bullets_fired = 9;
  GameManager::level_no = 5;
  // No frame is run afterwards: the counters are cleared as soon as the manager is added.
  object("HUD2").add_component<GameManager>();
  EXPECT_EQ(GameManager::soldier_killed, 0);
  EXPECT_EQ(GameManager::headshot_count, 0);
  EXPECT_EQ(GameManager::total_bullets_fired, 0);
  EXPECT_EQ(GameManager::level_no, 5);
}

}  // namespace
}  // namespace km_test
