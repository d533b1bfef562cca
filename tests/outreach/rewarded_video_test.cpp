// Rewarded videos: always started by the player's press; a video watched to its end pays its
// button's reward exactly once; a skipped or failed one pays nothing and the offer comes back;
// an interstitial's end never pays a waiting button.
#include "frontend/profile_keys.h"
#include "outreach/reward_video_interface.h"
#include "outreach_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::reward_video_interface;
using km::services::ad_finish_result;
using km::services::ad_show_state;

// Plays the player's press and the ad service's answer against a starting total of 100 coins, and
// checks which outcomes pay. A test starts the ads, builds a button, presses it and then reports
// the end of the show by hand. Between the press and that report the manager's
// DoubleCoinsButtonObj refers to the waiting button, so the tests read it to see whether a reward
// is still pending. The reward panel starts hidden, which makes its appearance a sign of payment.
class OutreachRewards : public outreach_test {
 protected:
  OutreachRewards() {
    ads_object();
    prefs().set_int("total_coins", 100);
    km::game_object& p = make("RewardPanel");
    p.set_active(false);
    panel_ = &p;
    km::game_object& l = make("Amount", "Untagged");
    amount_ = l.add_component<km::ui::text_label>();
  }
  // The callback picks the kind of reward while the button is still inactive, so the component
  // wakes with its flags set. One frame then runs, which gives it time to hide itself before the
  // test looks.
  reward_video_interface& button(std::function<void(reward_video_interface&)> flags) {
    km::game_object& b = make("VideoButton");
    b.set_active(false);
    auto* r = b.add_component<reward_video_interface>();
    r->panel_to_enable_for_reward = km::ref<km::game_object>(panel_);
    r->coins_text = km::ref<km::ui::text_label>(amount_);
    flags(*r);
    b.set_active(true);
    frames(1);
    return *r;
  }
  static void coins(reward_video_interface& r) {
    r.is_any_panel_to_enable = true;
    r.how_much_coins_to_give = 25;
  }

  km::game_object* panel_ = nullptr;
  km::ui::text_label* amount_ = nullptr;
};

TEST_F(OutreachRewards, AWatchedVideoPaysItsCoinsExactlyOnce) {
  start_ads(false, true);
  reward_video_interface& r = button(coins);
  r.double_coins_pressed();
  EXPECT_EQ(recording_.ads.shows(), std::vector<std::string>{"rewardedVideo"});
  EXPECT_FALSE(r.owner().active_self());
  // The service reports the end twice (the show's end and the older single callback).
  end_show("rewardedVideo", ad_show_state::completed, ad_finish_result::finished);
  // 100 and 25 make 125; paying on both reports of the same end would give 150.
  EXPECT_EQ(prefs().get_int("total_coins"), 125);
  EXPECT_TRUE(panel_->active_self());
  EXPECT_EQ(amount_->text, "25");
  // The reference is dropped once the reward is paid, so a later report finds no button to pay.
  EXPECT_FALSE(ads_.manager->DoubleCoinsButtonObj);
  EXPECT_EQ(event_names(), std::vector<std::string>{"Kestrelmoor_For_Reward"});
}

TEST_F(OutreachRewards, ASkippedOrFailedVideoPaysNothingAndTheOfferComesBack) {
  start_ads(false, true);
  reward_video_interface& r = button(coins);
  r.double_coins_pressed();
  end_show("rewardedVideo", ad_show_state::skipped, ad_finish_result::skipped);
  EXPECT_EQ(prefs().get_int("total_coins"), 100);
  EXPECT_FALSE(panel_->active_self());
  EXPECT_TRUE(r.owner().active_self());
  // The first video has been shown, so another is loaded before the second press.
  load("rewardedVideo");
  r.double_coins_pressed();
  // The failure also arrives through two callbacks, and neither may pay or keep the button hidden.
  recording_.ads.listener()->on_show_failed("rewardedVideo", km::services::ad_show_error::internal, "test");
  recording_.ads.listener()->on_finished("rewardedVideo", ad_finish_result::failed);
  EXPECT_EQ(prefs().get_int("total_coins"), 100);
  EXPECT_TRUE(r.owner().active_self());
}

TEST_F(OutreachRewards, PressingWithNoVideoReadyTakesNothingAway) {
  // The second argument is false here, unlike in the tests that expect a show, so the press finds
  // no video.
  start_ads(false, false);
  reward_video_interface& r = button(coins);
  r.double_coins_pressed();
  EXPECT_TRUE(recording_.ads.shows().empty());
  EXPECT_TRUE(r.owner().active_self());
  EXPECT_FALSE(ads_.manager->DoubleCoinsButtonObj);
  EXPECT_EQ(prefs().get_int("total_coins"), 100);
}

TEST_F(OutreachRewards, AnInterstitialsEndNeverPaysAWaitingButton) {
  start_ads(false, true);
  reward_video_interface& r = button(coins);
  r.double_coins_pressed();
  // The press asked for "rewardedVideo", but the end reported is that of "video". A finished
  // result is not enough to pay; the placement has to match too.
  end_show("video", ad_show_state::completed, ad_finish_result::finished);
  EXPECT_EQ(prefs().get_int("total_coins"), 100);
  EXPECT_TRUE(ads_.manager->DoubleCoinsButtonObj) << "the rewarded video is still to come";
}

TEST_F(OutreachRewards, TheRandomCoinRewardStaysWithinItsRange) {
  start_ads(false, true);
  reward_video_interface& r = button([](reward_video_interface& b) {
    b.is_any_panel_to_enable = true;
    b.random_coins_or_not = true;
  });
  std::set<int> seen;
  // If the ten values are equally likely, the chance that 200 draws miss a given one is 0.9 to the
  // power 200, less than one in a billion. The checks on both ends can therefore be exact.
  for (int i = 0; i < 200; ++i) {
    const int before = prefs().get_int("total_coins");
    // Called directly, with no press or show, so that many draws can be taken from one button.
    r.VideoAdCompleted();
    seen.insert(prefs().get_int("total_coins") - before);
  }
  // The set is sorted, so its first and last entries are the smallest and largest reward. Both 0
  // and 9 belong to the range.
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 9);
}

TEST_F(OutreachRewards, TheWeaponRewardOwnsAndSelectsTheWeapon) {
  start_ads(false, true);
  // Another weapon is selected first, so the 3 read afterwards must come from the reward.
  prefs().set_int("weapon_sel_1", 1);
  reward_video_interface& r = button([](reward_video_interface& b) {
    b.IsUnlockCarsOrWeapons = true;
    b.num = 3;
  });
  r.double_coins_pressed();
  end_show("rewardedVideo", ad_show_state::completed, ad_finish_result::finished);
  EXPECT_EQ(prefs().get_int("weapons_unlocked_3"), 1);
  EXPECT_EQ(prefs().get_int("weapon_sel_1"), 3);
  EXPECT_TRUE(panel_->active_self());
}

TEST_F(OutreachRewards, TheLevelRewardOpensOneMoreLevel) {
  start_ads(false, true);
  km::game_object& selection = make("LevelSelection");
  reward_video_interface& r = button([&](reward_video_interface& b) {
    b.IsUnlockLevels = true;
    b.LevelSelection = km::ref<km::game_object>(&selection);
  });
  r.double_coins_pressed();
  end_show("rewardedVideo", ad_show_state::completed, ad_finish_result::finished);
  // The test sets no starting count itself, so this 6 depends on the one the profile or the game's
  // code begins with.
  EXPECT_EQ(prefs().get_int("levels_unlocked"), 6);
  EXPECT_FALSE(selection.active_self());
}

TEST_F(OutreachRewards, TheDoubledLevelRewardIsPaidOnce) {
  start_ads(false, true);
  kestrelmoor::InGameGUI& hud = build_hud();
  frames(1);
  hud.total_coins = 40;
  reward_video_interface& r = button([](reward_video_interface& b) { b.is_double_coins = true; });
  r.double_coins_pressed();
  EXPECT_FALSE(r.owner().active_self());
  end_show("rewardedVideo", ad_show_state::completed, ad_finish_result::finished);
  // The profile gains the level's 40 once more, from 100 to 140, while the figure on the hud
  // doubles from 40 to 80. The button stays hidden afterwards, so the offer cannot be taken twice.
  EXPECT_EQ(prefs().get_int("total_coins"), 140);
  EXPECT_EQ(hud.total_coins, 80);
  EXPECT_FALSE(r.owner().active_self());
}

TEST_F(OutreachRewards, OfflineTheOfferHidesItself) {
  // Reported before the button is built, so its first frame already finds the network gone. The
  // helper activates the button, so an inactive one here has hidden itself.
  recording_.network.report_network_failure("test");
  reward_video_interface& r = button(coins);
  EXPECT_FALSE(r.owner().active_self());
}

}  // namespace
}  // namespace km_test
