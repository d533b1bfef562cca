// The interstitial moments: their source order (the ad service first, the in-house interstitial
// when it has nothing ready), the release gate, and the player-first rules (never during play
// or the kill cam, never twice within the minimum interval, never in a new player's first level,
// the game's sound held while an ad is up).
#include "outreach_fixture.h"
#include "platform/core/service.h"

namespace km_test {
namespace {

using kestrelmoor::INTERSTITIALTYPE;
using kestrelmoor::request_interstitial;
using km::services::ad_finish_result;
using km::services::ad_show_state;

// Drives the interstitial requests from outside: a test chooses what the service has loaded, asks
// for a moment, and looks at the recorded shows, the in-house panel and the counters. The
// constructor builds the ad object before serving the campaign, because the campaign answers a
// request that must already be open, and then adds the in-house panel that the pictures feed.
// Tests call start_ads themselves, since the loaded state is what they vary. Two showings in one
// test need wait_out_interval between them.
class OutreachInterstitials : public outreach_test {
 protected:
  OutreachInterstitials() {
    ads_object();
    serve_campaign(three_games);
    inst_ = &in_house_interstitial();
  }
  void ask(INTERSTITIALTYPE t, bool dated = false) { request_interstitial(*ads_.obj, static_cast<int>(t), dated); }
  bool in_house_up() const { return kestrelmoor::Custom_Interstitial::custom_ins_started; }
  void close_in_house() { inst_->UI_Close_btn(); }
  // Past the minimum interval.
  void wait_out_interval() { seconds(91.0f); }

  kestrelmoor::Custom_Interstitial* inst_ = nullptr;
};

TEST_F(OutreachInterstitials, EachMomentWithNothingLoadedShowsTheInHouseOneAndAsksTheServiceToLoad) {
  start_ads(false, false);
  const INTERSTITIALTYPE moments[] = {INTERSTITIALTYPE::SettingsInterstitial, INTERSTITIALTYPE::ExitInterstitial,
                                      INTERSTITIALTYPE::LevelStartInterstitial, INTERSTITIALTYPE::PauseInterstitial,
                                      INTERSTITIALTYPE::LevelEndInterstitial};
  for (INTERSTITIALTYPE t : moments) {
    SCOPED_TRACE(std::string(kestrelmoor::interstitial_name(t)));
    // Taken before the request, so the check below sees exactly one new load for this moment and
    // not the total of the earlier ones.
    const std::size_t loads = recording_.ads.loads().size();
    ask(t);
    EXPECT_TRUE(in_house_up());
    EXPECT_TRUE(inst_->inst_panel->active_self());
    EXPECT_EQ(recording_.ads.loads().size(), loads + 1) << "the service is asked to load the placement";
    EXPECT_TRUE(recording_.ads.shows().empty());
    close_in_house();
    EXPECT_FALSE(inst_->inst_panel->active_self());
    // Without the wait the next moment in the list would be held back by the minimum interval and
    // show nothing.
    wait_out_interval();
  }
  // One event for each of the five in-house showings, and the last carries the running number 5.
  EXPECT_EQ(recording_.stats.events().size(), 5u);
  EXPECT_EQ(recording_.stats.events().back().name, "Kestrelmoor_For_Home");
  EXPECT_EQ(recording_.stats.events().back().data.at("_Ad_count"), 5);
}

TEST_F(OutreachInterstitials, ALoadedPlacementComesFromTheServiceAndIsCountedOnce) {
  start_ads(true, false);
  ask(INTERSTITIALTYPE::LevelEndInterstitial);
  EXPECT_EQ(recording_.ads.shows(), std::vector<std::string>{"video"});
  EXPECT_FALSE(in_house_up());
  EXPECT_FALSE(ads_.wrapper->InterstitialBool) << "a shown placement is used up";
  ASSERT_EQ(recording_.stats.events().size(), 1u);
  EXPECT_EQ(recording_.stats.events()[0].name, "Kestrelmoor_For_Ozmund");
  EXPECT_EQ(recording_.stats.events()[0].data.at("_Ad_count"), 1);
  // The stored value is the number for the next ad: the first show is sent as 1 and leaves 2
  // behind.
  EXPECT_EQ(prefs().get_int("Ozmund_ad_count"), 2);
}

TEST_F(OutreachInterstitials, AClosedGateStopsTheMenuMomentsButNotTheLevelOnes) {
  start_ads(false, false);
  // The fixture opens the gate, so it is closed here by hand. Only requests made with dated set to
  // true are stopped by it; the level moments below leave it false.
  kestrelmoor::read_date::dev_release = false;
  ask(INTERSTITIALTYPE::SettingsInterstitial, true);
  ask(INTERSTITIALTYPE::ExitInterstitial, true);
  EXPECT_FALSE(in_house_up());
  // This shows without any wait, so the two refused requests above did not start the minimum
  // interval.
  ask(INTERSTITIALTYPE::PauseInterstitial);
  EXPECT_TRUE(in_house_up());
  close_in_house();
  wait_out_interval();
  ask(INTERSTITIALTYPE::LevelEndInterstitial);
  EXPECT_TRUE(in_house_up());
}

TEST_F(OutreachInterstitials, TwoInterstitialsAreNeverCloserThanTheMinimumInterval) {
  start_ads(false, false);
  ask(INTERSTITIALTYPE::SettingsInterstitial);
  close_in_house();
  // 60 s is inside the 90 s interval. The further 31 s below bring the total to 91 s since the
  // first showing, which also proves that the refused request did not restart the clock.
  seconds(60.0f);
  // Cleared so that the line looked for can only come from the request that follows.
  log_.reset();
  ask(INTERSTITIALTYPE::ExitInterstitial);
  EXPECT_FALSE(in_house_up());
  EXPECT_TRUE(logged("ads: the exit interstitial is held back: within 90 s of the last one"));
  seconds(31.0f);
  ask(INTERSTITIALTYPE::ExitInterstitial);
  EXPECT_TRUE(in_house_up());
}

TEST_F(OutreachInterstitials, NoneWhileThePlayerPlaysOrTheKillCamRuns) {
  // A placement is loaded, so an empty show list means the request was refused and not that the
  // service had nothing to offer.
  start_ads(true, false);
  kestrelmoor::InGameGUI& hud = build_hud();
  frames(1);
  hud.Mode = 0;
  ask(INTERSTITIALTYPE::LevelEndInterstitial);
  ask(INTERSTITIALTYPE::LevelStartInterstitial);
  EXPECT_TRUE(recording_.ads.shows().empty());
  EXPECT_FALSE(in_house_up());
  {
    // The flag is raised for this block only. With the game marked as ended, the kill cam is what
    // remains to refuse the level end.
    scoped_static<bool> kill_cam("golden_effect_controller.is_golden_bullet", true);
    hud.is_game_ended = true;
    ask(INTERSTITIALTYPE::LevelEndInterstitial);
    EXPECT_TRUE(recording_.ads.shows().empty());
  }
  // The pause button asks while it pauses, and the level end once the level is over.
  ask(INTERSTITIALTYPE::PauseInterstitial);
  // Exactly one show: the refused requests did not use up the loaded placement.
  EXPECT_EQ(recording_.ads.shows(), std::vector<std::string>{"video"});
}

TEST_F(OutreachInterstitials, ANewPlayersFirstLevelRunShowsNone) {
  start_ads(false, false);
  prefs().set_int("levels_unlocked", 1);
  ask(INTERSTITIALTYPE::LevelStartInterstitial);
  ask(INTERSTITIALTYPE::PauseInterstitial);
  // The stored value now reads 2, yet the level end is still refused: the run is judged by what
  // was unlocked when it started. The next level start takes the new value and shows.
  prefs().set_int("levels_unlocked", 2);  // the win at the end of that first level
  ask(INTERSTITIALTYPE::LevelEndInterstitial);
  EXPECT_FALSE(in_house_up());
  ask(INTERSTITIALTYPE::LevelStartInterstitial);  // the next level
  EXPECT_TRUE(in_house_up());
}

TEST_F(OutreachInterstitials, OfflineNothingIsAskedFor) {
  start_ads(true, false);
  // The connection fails after the placement has loaded, so neither the ready service ad nor the
  // in-house one may appear.
  recording_.network.report_network_failure("test");
  ask(INTERSTITIALTYPE::LevelEndInterstitial);
  EXPECT_TRUE(recording_.ads.shows().empty());
  EXPECT_FALSE(in_house_up());
}

TEST_F(OutreachInterstitials, GameSoundIsHeldWhileAnAdCoversTheScreen) {
  start_ads(true, false);
  km::audio::audio_system* audio = km::service<km::audio::audio_system>();
  ASSERT_NE(audio, nullptr);
  ask(INTERSTITIALTYPE::SettingsInterstitial);
  EXPECT_TRUE(audio->all_paused());
  // Ending the show also marks the placement as not ready, which is why the second request falls
  // to the in-house panel.
  end_show("video", ad_show_state::completed, ad_finish_result::finished);
  EXPECT_FALSE(audio->all_paused());
  wait_out_interval();
  ask(INTERSTITIALTYPE::ExitInterstitial);  // the service has nothing loaded now: in-house
  EXPECT_TRUE(in_house_up());
  EXPECT_TRUE(audio->all_paused());
  close_in_house();
  EXPECT_FALSE(audio->all_paused());
}

}  // namespace
}  // namespace km_test
