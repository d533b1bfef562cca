// The level end on the HUD: the coin award and its draw, the unlocking rules, the accuracy
// label, the once-only rule, the play state a second later, the rating question and its
// answers, and the rewards of the success panel.
#include <cstdint>
#include <set>

#include "frontend/profile_keys.h"
#include "hud_fixture.h"
#include "level/game_manager.h"
#include "sniper/in_game_gui.h"
#include "sniper/ingame_music.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;
using kestrelmoor::InGameGUI;
namespace keys = kestrelmoor::profile_keys;

// Shared setup for the suites below. The kill and shot statistics are static members of
// GameManager and belong to no HUD, so the tests fill them in after started() has built the HUD
// and then end the level on it.
class level_end_fixture : public hud_fixture {
 protected:
  // A typical won level: 10 soldiers, 3 headshots, 1 armoured car, 2 helicopters.
  void example_statistics() {
    GameManager::soldier_killed = 10;
    GameManager::headshot_count = 3;
    GameManager::humvee_destroyed = 1;
    GameManager::heli_destroyed = 2;
  }
  // A seed whose first whole draw from 3 to 5 is `per_soldier`, so each outcome can be set up.
  static std::uint32_t seed_drawing(int per_soldier) {
    // The argument must be 3, 4 or 5: the upper bound of range(3, 6) is exclusive and a match is
    // the loop's only exit, so any other value would search forever.
    for (std::uint32_t s = 1;; ++s)
      if (km::random_source(s).range(3, 6) == per_soldier) return s;
  }
  // The level number is set before the HUD is built, so it is in place for the HUD's creation step
  // and first frame. Profile values a test depends on are stored before this call for the same
  // reason.
  InGameGUI& started(int level = 3) {
    GameManager::level_no = level;
    InGameGUI& g = build_hud();
    frames(1);
    return g;
  }
};

// [award]

class HudAward : public level_end_fixture, public ::testing::WithParamInterface<int> {};

// With a draw of 4 the award is 4 * 10 + 30 + 15 = 85: 30 for the three headshots and 15 for the
// three vehicles together. The balance then goes from 10 to 95.
TEST_P(HudAward, PaysTheDrawPerSoldierPlusHeadshotsAndVehicles) {
  const int per_soldier = GetParam();
  prefs().set_int(keys::total_coins, 10);
  InGameGUI& g = started();
  example_statistics();
  // Seeded as late as possible, because seed_drawing() only vouches for the first draw after
  // seeding. Anything drawn between this line and the level end would shift the result.
  e().random().seed(seed_drawing(per_soldier));
  g.owner().send_message("game_is_ended", true);
  const int award = per_soldier * 10 + 30 + 15;
  // The HUD's total_coins holds what this level earned; the player's balance is the profile key of
  // the same name, which also includes the 10 coins from before.
  EXPECT_EQ(g.total_coins, award);
  EXPECT_EQ(text(g.game_end_total_coins), std::to_string(award));
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10 + award);
  EXPECT_EQ(text(g.headshot_count), "3");
  EXPECT_EQ(g.soldier_killed, 10);
  // With these statistics the expected 1 matches humvee_destroyed; the ten soldiers are in
  // soldier_killed.
  EXPECT_EQ(g.infantry_units_killed, 1);
  EXPECT_EQ(g.heli_destroyed, 2);
}

INSTANTIATE_TEST_SUITE_P(Draws, HudAward, ::testing::Values(3, 4, 5),
                         [](const auto& i) { return "per_soldier_" + std::to_string(i.param); });

// TEST_F on the parameterised fixture runs once, outside the Draws instantiation, so it must not
// call GetParam().
TEST_F(HudAward, TheDrawUsesTheEnginesGeneratorAndGivesOnlyThe3Awards) {
  std::set<int> awards;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    // A HUD accepts only one level end, so each seed needs a new one. The old HUD is destroyed and
    // a frame is run before the next is built.
    InGameGUI& g = started();
    example_statistics();
    e().random().seed(seed);
    g.game_is_ended(true);
    awards.insert(g.total_coins);
    // A separate generator with the same seed repeats the HUD's draw, so this holds only while the
    // award is the first draw from the engine's generator and uses the same bounds. The 45 is the
    // fixed part, 30 + 15.
    EXPECT_EQ(g.total_coins, km::random_source(seed).range(3, 6) * 10 + 45) << "seed " << seed;
    e().destroy(g.owner());
    frames(1);
  }
  // Comparing whole sets catches both an award outside the three and one that never comes up in
  // the 40 seeds.
  EXPECT_EQ(awards, (std::set<int>{75, 85, 95}));
}

// [unlocking]

struct unlock_case {
  const char* name;
  int level;
  int unlocked_before;  // -1: the key is missing
  bool won;
  int unlocked_after;  // -1: still missing
  int strikes_after;   // from 2
};
// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const unlock_case& c, std::ostream* os) { *os << c.name; }

class HudUnlock : public level_end_fixture, public ::testing::WithParamInterface<unlock_case> {};

// The frontier is the level whose number equals the stored levels_unlocked. Winning level 5 with 5
// stored gives 6, while winning level 4 with 7 stored leaves 7.
TEST_P(HudUnlock, OnlyAWinAtTheFrontierOpensTheNextLevel) {
  const unlock_case& c = GetParam();
  prefs().set_int(keys::total_coins, 10);
  prefs().set_int(keys::air_strike_count, 2);
  if (c.unlocked_before >= 0) prefs().set_int(keys::levels_unlocked, c.unlocked_before);
  // Creates the recorder before the level ends so that the cue has a receiver; the last check
  // reads voice_ directly and needs it to be non-null.
  voice();
  InGameGUI& g = started(c.level);
  example_statistics();
  g.game_is_ended(c.won);
  EXPECT_EQ(prefs().has_key(keys::levels_unlocked), c.unlocked_after >= 0);
  // The -1 default lets a missing key compare equal to the table's -1, and the has_key check above
  // tells that apart from a stored -1.
  EXPECT_EQ(prefs().get_int(keys::levels_unlocked, -1), c.unlocked_after);
  EXPECT_EQ(prefs().get_int(keys::air_strike_count), c.strikes_after);
  // The draw is not seeded here, so the award is read back from the HUD instead of being a fixed
  // number.
  EXPECT_EQ(prefs().get_int(keys::total_coins), c.won ? 10 + g.total_coins : 10) << "a loss pays nothing";
  EXPECT_EQ(shown(g.level_success_panel), c.won);
  EXPECT_EQ(shown(g.level_fail_panel), !c.won);
  EXPECT_FALSE(shown(g.ingame_penel));
  EXPECT_FALSE(shown(g.pause_panel));
  EXPECT_FALSE(shown(g.scrath_panel));
  // Comparing the whole list also fails on a repeated cue or on both cues being sent.
  EXPECT_EQ(voice_->heard, std::vector<std::string>{c.won ? "play_success" : "play_fail"});
}

// Winning level 9 at the frontier also adds three air strikes, 2 to 5; losing it adds none. On a
// profile without the key, a win at level 1 stores 1 and a loss leaves the key missing. The case
// names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HudUnlock,
                         ::testing::Values(unlock_case{"second_mission_brings_air_strikes", 9, 9, true, 10, 5},
                                           unlock_case{"replaying_an_older_level", 4, 7, true, 7, 2},
                                           unlock_case{"frontier", 5, 5, true, 6, 2},
                                           unlock_case{"first_win_of_a_fresh_profile", 1, -1, true, 1, 2},
                                           unlock_case{"loss_at_the_frontier", 9, 9, false, 9, 2},
                                           unlock_case{"loss_on_a_fresh_profile", 1, -1, false, -1, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// [accuracy]

struct accuracy_case {
  const char* name;
  int accurate, fired;
  const char* shows;
  bool red;
};
void PrintTo(const accuracy_case& c, std::ostream* os) { *os << c.name; }

class HudAccuracy : public level_end_fixture, public ::testing::WithParamInterface<accuracy_case> {};

// Exact halves go to the even neighbour: 5 of 8 is 62.5 and shows 62, 3 of 8 is 37.5 and shows 38.
// Below 50 the label turns red.
TEST_P(HudAccuracy, RoundsHalvesToEvenAndMarksPoorAimRed) {
  const accuracy_case& c = GetParam();
  InGameGUI& g = started();
  GameManager::total_accurate_bullets = c.accurate;
  GameManager::total_bullets_fired = c.fired;
  g.game_is_ended(true);
  EXPECT_EQ(text(g.game_end_accuracy_count), c.shows);
  // build_hud() gives the label authored_colour, so a result that is not poor must leave the
  // colour as the scene set it.
  EXPECT_EQ(g.game_end_accuracy_count->colour, c.red ? km::color::red : authored_colour);
}

// 99 of 200 is 49.5, which rounds to 50 and is not red, so the colour follows the rounded number
// and not the raw ratio. With no shots fired there is no ratio to take: the label shows 0 % and
// keeps its colour although 0 is below 50.
INSTANTIATE_TEST_SUITE_P(Cases, HudAccuracy,
                         ::testing::Values(accuracy_case{"seven_of_nine", 7, 9, "78 %", false},
                                           accuracy_case{"half_down_to_even", 5, 8, "62 %", false},
                                           accuracy_case{"half_up_to_even", 3, 8, "38 %", true},
                                           accuracy_case{"just_below_half", 49, 100, "49 %", true},
                                           accuracy_case{"half", 50, 100, "50 %", false},
                                           accuracy_case{"rounded_up_to_half", 99, 200, "50 %", false},
                                           accuracy_case{"every_shot", 12, 12, "100 %", false},
                                           accuracy_case{"no_shot_counted", 0, 0, "0 %", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The dash is the text the fixture gives every label, so finding it again means a loss never wrote
// to this one, even with shots counted.
TEST_F(HudAccuracy, ALostLevelShowsNoAccuracy) {
  InGameGUI& g = started();
  GameManager::total_accurate_bullets = 1;
  GameManager::total_bullets_fired = 8;
  g.game_is_ended(false);
  EXPECT_EQ(text(g.game_end_accuracy_count), "-");
}

// [the end itself]

class HudLevelEnd : public level_end_fixture {};

TEST_F(HudLevelEnd, ASecondEndIsIgnored) {
  prefs().set_int(keys::total_coins, 10);
  InGameGUI& g = started();
  example_statistics();
  g.game_is_ended(true);
  const int award = g.total_coins;
  const int after = prefs().get_int(keys::total_coins);
  // The repeat comes once as a loss and once as a win: the first could flip the result and open
  // the fail panel, the second could pay the award again.
  g.owner().send_message("game_is_ended", false);
  g.game_is_ended(true);
  EXPECT_EQ(prefs().get_int(keys::total_coins), after);
  EXPECT_EQ(g.total_coins, award);
  EXPECT_TRUE(g.game_status);
  EXPECT_FALSE(shown(g.level_fail_panel));
}

// The 30 and 28 running frames make 58, just short of one second at sixty frames a second, and 4
// more pass it. The 200 frames at time scale zero would be far more than enough if the wait
// counted real time.
TEST_F(HudLevelEnd, TheLevelIsOverOneGameSecondLaterAndAPauseHoldsIt) {
  InGameGUI& g = started();
  g.game_is_ended(true);
  EXPECT_EQ(g.Mode, 0);
  frames(30);
  e().set_time_scale(0.0f);
  frames(200);
  EXPECT_EQ(g.Mode, 0);
  e().set_time_scale(1.0f);
  frames(28);
  EXPECT_EQ(g.Mode, 0);
  frames(4);
  EXPECT_EQ(g.Mode, 2);
}

TEST_F(HudLevelEnd, TheRelayedWinArrivesTwoAndAHalfSecondsAfterTheLastKill) {
  prefs().set_int(keys::total_coins, 10);
  // Uses build_hud() instead of started() because GameManager has to be on the HUD's object before
  // the first frame runs. Sharing the object also lets one player_won message reach it through the
  // HUD's owner.
  build_hud().owner().add_component<GameManager>();
  InGameGUI& g = *gui_;
  frames(1);
  example_statistics();
  g.owner().send_message("player_won");
  // Two and a half seconds are 150 frames, so 148 must be too early and 152 enough.
  frames(148);
  EXPECT_FALSE(g.is_game_ended);
  frames(4);
  ASSERT_TRUE(g.is_game_ended);
  EXPECT_TRUE(g.game_status);
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10 + g.total_coins);
  // The one-second wait for the play state starts only when the relayed end arrives, hence another
  // 62 frames.
  frames(62);
  EXPECT_EQ(g.Mode, 2);
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(HudLevelEnd, TheLevelEndMusicPlays) {
  km::game_object& m = make("Music", "ingame_music");
  // Kept inactive until the source and clip are set, so that the creation step sees them. With
  // play_on_awake off, sound at the end of the test can only have been started later, by the level
  // end.
  m.set_active(false);
  m.add_component<km::audio_source>()->play_on_awake = false;
  auto* music = m.add_component<kestrelmoor::ingame_music>();
  music->clip3 = silence(22050 * 15);
  m.set_active(true);
  InGameGUI& g = started();
  g.game_is_ended(false);
  EXPECT_EQ(m.get_component<km::audio_source>()->clip, music->clip3);
  EXPECT_TRUE(m.get_component<km::audio_source>()->is_playing());
}

// [rating]

struct rating_case {
  const char* name;
  int answer;   // "yes_no_rate_us"
  int pressed;  // "rate_us_pressed"
  int level;
  bool won;
  bool question, rate, share;  // the panels afterwards (share starts shown)
};
void PrintTo(const rating_case& c, std::ostream* os) { *os << c.name; }

class HudRating : public level_end_fixture, public ::testing::WithParamInterface<rating_case> {};

// An answer of -1 means not asked yet, 0 a no and 1 a yes. The question appears only for -1 after
// a win; a yes leads to the rate panel if rating has not been pressed before and the level is one
// that offers it.
TEST_P(HudRating, AsksAfterAWinAndOffersTheRatePanelOnItsLevels) {
  const rating_case& c = GetParam();
  prefs().set_int(keys::yes_no_rate_us, c.answer);
  prefs().set_int(keys::rate_us_pressed, c.pressed);
  InGameGUI& g = started(c.level);
  g.game_is_ended(c.won);
  EXPECT_EQ(shown(g.rate_us_check_panel), c.question);
  EXPECT_EQ(shown(g.rate_us_panel), c.rate);
  EXPECT_EQ(shown(g.share_us_panel), c.share);
}

// The rate panel comes up on levels 1, 4 and 8 of those tried. After a yes with no rate panel to
// offer, on level 5 or when already rated, the share panel is hidden; after a no or a loss it
// stays.
INSTANTIATE_TEST_SUITE_P(Cases, HudRating,
                         ::testing::Values(rating_case{"not_asked_yet", -1, 0, 3, true, true, false, true},
                                           rating_case{"agreed_first_level", 1, 0, 1, true, false, true, true},
                                           rating_case{"agreed_fourth_level", 1, 0, 4, true, false, true, true},
                                           rating_case{"agreed_eighth_level", 1, 0, 8, true, false, true, true},
                                           rating_case{"agreed_fifth_level", 1, 0, 5, true, false, false, false},
                                           rating_case{"already_rated", 1, 1, 4, true, false, false, false},
                                           rating_case{"already_rated_first_level", 1, 1, 1, true, false, false, false},
                                           rating_case{"declined", 0, 0, 4, true, false, false, true},
                                           rating_case{"lost_level_asks_nothing", -1, 0, 4, false, false, false, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(HudRating, AnswersAreStoredAndAYesGoesOnToTheRatePanel) {
  prefs().set_int(keys::yes_no_rate_us, -1);
  prefs().set_int(keys::rate_us_pressed, 0);
  // Level 1 offers the rate panel, so a yes can open it at once, without waiting for another level
  // end.
  InGameGUI& g = started(1);
  g.game_is_ended(true);
  ASSERT_TRUE(shown(g.rate_us_check_panel));
  // An answer other than 0 or 1 must leave both the open question and the stored -1 untouched.
  g.owner().send_message("yes_or_no", 2);
  EXPECT_TRUE(shown(g.rate_us_check_panel)) << "no such answer";
  EXPECT_EQ(prefs().get_int(keys::yes_no_rate_us), -1);
  g.owner().send_message("yes_or_no", 1);
  EXPECT_FALSE(shown(g.rate_us_check_panel));
  EXPECT_EQ(prefs().get_int(keys::yes_no_rate_us), 1);
  EXPECT_TRUE(shown(g.rate_us_panel));
}

TEST_F(HudRating, ANoIsStoredAndOffersNothing) {
  prefs().set_int(keys::yes_no_rate_us, -1);
  // The same level as in the test above, so the missing rate panel is due to the answer and not to
  // the level.
  InGameGUI& g = started(1);
  g.game_is_ended(true);
  g.yes_or_no(0);
  EXPECT_FALSE(shown(g.rate_us_check_panel));
  EXPECT_EQ(prefs().get_int(keys::yes_no_rate_us), 0);
  EXPECT_FALSE(shown(g.rate_us_panel));
}

// [rewards]

class HudRewards : public level_end_fixture {};

// With an award of 85 the balance runs 10, 95, 180, 280, while the HUD's total_coins runs 85, 170,
// 270. Doubling adds the award once more and does not touch the 10 coins held before.
TEST_F(HudRewards, DoublingCreditsTheAwardAgainAndSharingAddsAHundred) {
  prefs().set_int(keys::total_coins, 10);
  InGameGUI& g = started();
  example_statistics();
  g.game_is_ended(true);
  const int award = g.total_coins;

  g.owner().send_message("reward_video_add_coins");
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10 + 2 * award) << "twice the award in all";
  EXPECT_EQ(g.total_coins, 2 * award);
  EXPECT_EQ(text(g.game_end_total_coins), std::to_string(2 * award));
  EXPECT_EQ(text(g.double_coins_text), std::to_string(2 * award));
  EXPECT_TRUE(shown(g.doubled_panel));
  g.owner().send_message("ok_pressed_doubled");
  EXPECT_FALSE(shown(g.doubled_panel));

  g.owner().send_message("share_game");
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10 + 2 * award + 100);
  EXPECT_EQ(g.total_coins, 2 * award + 100);
  EXPECT_EQ(text(g.game_end_total_coins), std::to_string(2 * award + 100));
  EXPECT_EQ(prefs().get_int(keys::share_us_propmt), 1);
  EXPECT_FALSE(shown(g.share_us_panel));
  EXPECT_TRUE(shown(g.share_added_coins));
  // Fatal on failure, because the lines below take the first entry of the list.
  ASSERT_EQ(recording_.share.shared().size(), 1u);
  const auto& sheet = recording_.share.shared().front();
  EXPECT_EQ(sheet.headline, "Kestrelmoor");
  EXPECT_EQ(sheet.subject, "Real awesome game");
  EXPECT_EQ(sheet.message, "Try this game as a challenge https://play.example/store?id=kestrelmoor");
  g.owner().send_message("ok_pressed_share_added_coins");
  EXPECT_FALSE(shown(g.share_added_coins));
}

// Sharing adds 100, which would pass the limit by 50 and overflow a signed 32-bit integer, so the
// sum has to be clamped. No level end is needed for the share to pay.
TEST_F(HudRewards, ABalanceNearTheLimitStopsAtTheLimit) {
  prefs().set_int(keys::total_coins, INT32_MAX - 50);
  InGameGUI& g = started();
  g.share_game();
  EXPECT_EQ(prefs().get_int(keys::total_coins), INT32_MAX);
}

TEST_F(HudRewards, ASimpleShareAndClosingPayNothing) {
  prefs().set_int(keys::total_coins, 10);
  InGameGUI& g = started();
  g.owner().send_message("simple_share");
  EXPECT_EQ(recording_.share.shared().size(), 1u);
  g.owner().send_message("share_close_btn");
  EXPECT_FALSE(shown(g.share_us_panel));
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10);
  // The key is written by the rewarded share alone; here it must stay missing, not merely be zero.
  EXPECT_FALSE(prefs().has_key(keys::share_us_propmt));
}

}  // namespace
}  // namespace km_test
