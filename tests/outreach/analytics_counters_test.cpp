// The analytics counters: level starts reported once each and in order, the newest level's
// completion, the numbered failures of levels 1 to 5, every ad shown; event names begin with
// the account code; without the ad object nothing is sent and no counter moves.
#include "frontend/profile_keys.h"
#include "outreach_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;

// Runs the counters the way a scene does, by putting the component on a new object, and reads the
// recorded events and the stored numbers afterwards. The level number and the stored progress are
// shared state, so a test sets them before it runs a counter. The ad object must exist for
// anything to be sent, and the last test leaves it out on purpose.
class OutreachAnalytics : public outreach_test {
 protected:
  // One frame lets the new component do its work, and the second lets the destroyed object go
  // before the next counter is made.
  template <typename T>
  void run_counter() {
    km::game_object& o = make("Counter");
    o.add_component<T>();
    frames(1);
    e().destroy(o);
    frames(1);
  }
};

TEST_F(OutreachAnalytics, EachLevelStartIsReportedOnceAndOnlyInOrder) {
  ads_object();
  prefs().set_int("level_start_count", 1);
  // With 1 stored, the first 3 is ahead and skipped, 1 is sent and moves the store to 2, the
  // repeated 1 is skipped, then 2 and 3 are sent, leaving 4.
  for (int level : {3, 1, 1, 2, 3}) {
    GameManager::level_no = level;
    run_counter<kestrelmoor::level_Start_analytics>();
  }
  ASSERT_EQ(recording_.stats.events().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(recording_.stats.events()[i].name, "Kestrelmoor_Level_Start");
    EXPECT_EQ(recording_.stats.events()[i].data.at("level_number"), i + 1);
  }
  EXPECT_EQ(prefs().get_int("level_start_count"), 4);
}

TEST_F(OutreachAnalytics, TheNewestLevelsCompletionIsReportedReplaysAreNot) {
  ads_object();
  prefs().set_int("levels_unlocked", 4);
  GameManager::level_no = 4;
  // The start counter must run while 4 is still the newest level, because by the time of
  // completion the stored value is already 5 and no longer names the level just won.
  run_counter<kestrelmoor::level_Start_analytics>();
  prefs().set_int("levels_unlocked", 5);  // the HUD raises it before the success panel shows
  run_counter<kestrelmoor::level_complete_analytics>();
  GameManager::level_no = 2;
  run_counter<kestrelmoor::level_Start_analytics>();
  run_counter<kestrelmoor::level_complete_analytics>();
  // Only completions are collected, as the start counters may send events of their own.
  std::vector<std::string> complete;
  for (const auto& ev : recording_.stats.events())
    if (ev.name == "Kestrelmoor_Level_Complete") complete.push_back(std::to_string(ev.data.at("level_number")));
  EXPECT_EQ(complete, std::vector<std::string>{"4"});
}

TEST_F(OutreachAnalytics, FailuresAreNumberedUpToLevelFive) {
  ads_object();
  // The stored number is the one the next failure gets, so six failures on level 2 go out as 1 to
  // 6. The failure on level 6 adds no event.
  for (int level = 1; level <= 5; ++level) prefs().set_int(kestrelmoor::profile_keys::level_fail_count(level), 1);
  GameManager::level_no = 2;
  for (int i = 0; i < 6; ++i) run_counter<kestrelmoor::Level_Fail_Analytics>();
  GameManager::level_no = 6;
  run_counter<kestrelmoor::Level_Fail_Analytics>();
  ASSERT_EQ(recording_.stats.events().size(), 6u);
  EXPECT_EQ(recording_.stats.events().back().name, "Kestrelmoor_Level_no_2");
  EXPECT_EQ(recording_.stats.events().back().data.at("_Fail_count_is"), 6);
}

TEST_F(OutreachAnalytics, EveryAdTokenHasItsCounterAndOthersDoNothing) {
  ad_parts& a = ads_object();
  for (const char* t : {"admob", "ozmund", "home", "reward", "reward", "banner"}) a.counter->Push_Ad_Data(t);
  // The extra parentheses keep the macro from splitting the list at its commas. "banner" has no
  // counter and leaves no name.
  EXPECT_EQ(event_names(),
            (std::vector<std::string>{"Kestrelmoor_For_Admob", "Kestrelmoor_For_Ozmund", "Kestrelmoor_For_Home",
                                      "Kestrelmoor_For_Reward", "Kestrelmoor_For_Reward"}));
  EXPECT_EQ(recording_.stats.events().back().data.at("_Ad_count"), 2);
  EXPECT_EQ(prefs().get_int("Reward_ad_count"), 3);
}

TEST_F(OutreachAnalytics, WithoutTheAdObjectNothingIsSentOrCounted) {
  // Level 1 is due with 1 stored, so the absent ad object is the only thing that keeps it from
  // being reported.
  prefs().set_int("level_start_count", 1);
  GameManager::level_no = 1;
  run_counter<kestrelmoor::level_Start_analytics>();
  run_counter<kestrelmoor::Level_Fail_Analytics>();
  EXPECT_TRUE(recording_.stats.events().empty());
  EXPECT_EQ(prefs().get_int("level_start_count"), 1);
}

}  // namespace
}  // namespace km_test
