// The ad network stand-in: load timing and fill, the showing state and its actions, what the
// listener hears and when.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/connectivity.h"
#include "platform/services/house_ad_network.h"
#include "services_test.h"

namespace km::services {
namespace {

using calls = std::vector<std::string>;

// Drives one house_ad_network with hand-fed time and compares what its listener hears as short
// text lines. Requests such as load, show and close take effect in the network's state at once,
// but their callbacks queue until a tick, so tests call tick(0.0) to collect answers without
// letting time pass. ready() brings a placement to the loaded state and empties the log, so a test
// sees just what follows. A presenter, unlike the listener, is told inside the call that starts or
// ends a show.
class ServicesHouseAds : public ::testing::Test {
 protected:
  explicit ServicesHouseAds(ad_settings s = test_ad_settings(1.5)) : ads_(s, &net_) {}

  // Initialised and with `placement` loaded, the listener's log emptied.
  void ready(std::string_view placement) {
    // Initialises on first use, so a test may call ready() again or set the network up itself
    // beforehand.
    if (!ads_.is_initialised()) ads_.initialise("g", true, &listener_);
    ads_.load(placement);
    // Two seconds pass the fixture's load delay of 1.5, so a single tick is enough to finish the
    // load.
    ads_.tick(2.0);
    // A failed ASSERT returns from this helper alone; the calling test still runs on.
    ASSERT_TRUE(ads_.is_ready(placement));
    listener_.take();
  }

  // Declared before ads_, which holds its address: members are built in this order and destroyed
  // in reverse, so the network never outlives its connectivity.
  connectivity net_{true};
  listener_log listener_;
  house_ad_network ads_;
};

TEST_F(ServicesHouseAds, CallbacksArriveFromTickNeverFromTheCallThatCausedThem) {
  ads_.initialise("g", true, &listener_);
  ads_.load("video");
  // Nothing was loaded for this placement, so the show fails, and a failed show gives two
  // callbacks: the error, then a finish marked failed. The load above stays silent because no time
  // has passed.
  ads_.show("rewardedVideo");
  EXPECT_TRUE(listener_.calls.empty());
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), (calls{"init", "show_failed rewardedVideo not_ready", "finished rewardedVideo failed"}));
}

TEST_F(ServicesHouseAds, LoadAnswersAfterTheConfiguredRealTime) {
  ads_.initialise("g", true, &listener_);
  ads_.load("video");
  ads_.load("video");  // a second load while loading gives no second answer
  ads_.tick(1.0);
  EXPECT_FALSE(ads_.is_ready("video"));
  EXPECT_EQ(listener_.take(), calls{"init"});
  // The waits add up across ticks: 1.0 + 0.6 = 1.6 seconds, just past the 1.5 delay.
  ads_.tick(0.6);
  EXPECT_TRUE(ads_.is_ready("video"));
  EXPECT_FALSE(ads_.is_ready("rewardedVideo"));
  EXPECT_EQ(listener_.take(), calls{"loaded video"});
  ads_.load("video");  // already loaded: answered again at once
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), calls{"loaded video"});
}

TEST_F(ServicesHouseAds, LoadFailsBeforeInitialisationForUnknownPlacementsAndOffline) {
  log_watch logs;
  // The listener is set by itself here, because the first load fails before initialise() has had a
  // chance to supply one.
  ads_.set_listener(&listener_);
  ads_.load("video");
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), calls{"load_failed video not_initialized"});
  ads_.initialise("g", true, &listener_);
  ads_.load("banner");
  net_.set_switch(false);
  ads_.load("video");
  ads_.tick(2.0);
  EXPECT_EQ(listener_.take(), (calls{"init", "load_failed banner invalid_argument", "load_failed video offline"}));
  EXPECT_EQ(logs.count_with({"unknown placement", "banner"}), 1u);
}

TEST_F(ServicesHouseAds, GoingOfflineWhileLoadingFailsTheLoad) {
  ads_.initialise("g", true, &listener_);
  ads_.load("video");
  ads_.tick(0.5);
  // The load has run 0.5 of its 1.5 seconds. The next tick would bring it to 2.0 and finish it, so
  // the loss of connection has to win over the elapsed delay.
  net_.report_network_failure("test");
  ads_.tick(1.5);
  EXPECT_EQ(listener_.take(), (calls{"init", "load_failed video offline"}));
  EXPECT_FALSE(ads_.is_ready("video"));
}

TEST_F(ServicesHouseAds, EmptyGameIdFailsInitialisation) {
  log_watch logs;
  ads_.initialise("", true, &listener_);
  // A refused initialisation is also answered from tick, not from initialise().
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), calls{"init_failed invalid_argument"});
  EXPECT_FALSE(ads_.is_initialised());
  EXPECT_EQ(logs.errors().size(), 1u);
}

TEST_F(ServicesHouseAds, FillFollowsTheInjectedDraw) {
  ad_settings s = test_ad_settings(1.5);
  s.fill_rate = 0.4;
  house_ad_network ads(s, &net_);
  ads.initialise("g", true, &listener_);
  double next = 0.5;
  // The lambda holds next by reference, so changing the variable changes the following draw. A
  // load fills when the draw is below the rate: 0.5 against 0.4 gives no_fill, 0.39 fills.
  ads.set_draw([&] { return next; });
  ads.load("video");
  ads.tick(2.0);
  next = 0.39;
  ads.load("video");
  ads.tick(2.0);
  EXPECT_EQ(listener_.take(), (calls{"init", "load_failed video no_fill", "loaded video"}));
}

TEST(ServicesHouseAdsFill, SeededDrawIsRepeatableAndNearTheRate) {
  // Plays 400 loads with one seed and writes a 1 for a fill and a 0 for a miss, so two runs can be
  // compared as strings.
  auto fills = [](std::uint32_t seed) {
    ad_settings s = test_ad_settings(1.5);
    s.fill_rate = 0.5;
    s.load_delay_seconds = 0.0;
    s.seed = seed;
    house_ad_network ads(s);
    listener_log l;
    ads.initialise("g", true, &l);
    std::string pattern;
    for (int i = 0; i < 400; ++i) {
      ads.load("video");
      ads.tick(0.01);
      const bool filled = ads.is_ready("video");
      pattern.push_back(filled ? '1' : '0');
      // A filled load must be used up before the next round. Left in place, it would be answered
      // again as already loaded, without a new draw.
      if (filled) {
        ads.show("video");
        // Ten seconds outlast the interstitial's five-second wait; without them close() would be
        // refused and the ad would still be showing in the next round.
        ads.tick(10.0);
        ads.close();
        ads.tick(0.0);
      }
    }
    return pattern;
  };
  const std::string a = fills(7);
  EXPECT_EQ(a, fills(7));
  EXPECT_NE(a, fills(8));
  const auto ones = std::count(a.begin(), a.end(), '1');
  // With 400 draws at a rate of 0.5 the mean is 200 and the standard deviation 10, so these bounds
  // lie six deviations out.
  EXPECT_GT(ones, 140);
  EXPECT_LT(ones, 260);
}

TEST(ServicesHouseAdsFill, RatesZeroAndOneNeverAndAlwaysFill) {
  for (const double rate : {0.0, 1.0}) {
    ad_settings s = test_ad_settings(1.5);
    s.fill_rate = rate;
    house_ad_network ads(s);
    listener_log l;
    ads.initialise("g", true, &l);
    // The draw's extremes: a rate of 1 fills even at the top of the range, 0 never fills.
    for (const double d : {0.0, 0.999999}) {
      ads.set_draw([d] { return d; });
      ads.load("video");
      ads.tick(2.0);
      EXPECT_EQ(ads.is_ready("video"), rate == 1.0) << rate << " " << d;
    }
  }
}

TEST_F(ServicesHouseAds, InterstitialClosesOnlyAfterTheCloseAfterTime) {
  ready("video");
  ads_.show("video");
  EXPECT_TRUE(ads_.is_showing());  // at once, so the game can hold its frame steps
  EXPECT_FALSE(ads_.is_ready("video"));
  auto v = ads_.showing();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->placement, "video");
  EXPECT_EQ(v->kind, house_ad_kind::interstitial);
  EXPECT_FALSE(v->can_close);
  EXPECT_DOUBLE_EQ(v->seconds_left, 5.0);
  // A refused close changes nothing: the countdown goes on from where it was, and 4 more seconds
  // leave 5 - 4 = 1.
  EXPECT_FALSE(ads_.close());
  ads_.tick(4.0);
  EXPECT_DOUBLE_EQ(ads_.showing()->seconds_left, 1.0);
  EXPECT_FALSE(ads_.close());
  ads_.tick(1.0);
  // The close is allowed at exactly 5.0 seconds, not just after it.
  EXPECT_TRUE(ads_.showing()->can_close);
  EXPECT_TRUE(ads_.is_showing());  // an interstitial waits for the player
  EXPECT_TRUE(ads_.close());
  EXPECT_FALSE(ads_.is_showing());
  ads_.tick(0.0);
  // An interstitial closed after its wait counts as completed, unlike a rewarded ad closed before
  // its end.
  EXPECT_EQ(listener_.take(), (calls{"start video", "complete video completed", "finished video finished"}));
  EXPECT_FALSE(ads_.is_ready("video"));  // a show uses the load up
}

TEST_F(ServicesHouseAds, RewardedClosedEarlyIsSkipped) {
  ready("rewardedVideo");
  ads_.show("rewardedVideo");
  ads_.tick(3.0);
  const auto v = ads_.showing();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->kind, house_ad_kind::rewarded);
  EXPECT_TRUE(v->can_close);
  // The length is 15 seconds, so 3 seconds of watching leave 12. A rewarded ad can be closed
  // during that time, at the price of a skipped result.
  EXPECT_DOUBLE_EQ(v->seconds_left, 12.0);
  EXPECT_TRUE(ads_.close());
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(),
            (calls{"start rewardedVideo", "complete rewardedVideo skipped", "finished rewardedVideo skipped"}));
}

TEST_F(ServicesHouseAds, RewardedWatchedToTheEndCompletesByItself) {
  ready("rewardedVideo");
  ads_.show("rewardedVideo");
  for (int i = 0; i < 14; ++i) ads_.tick(1.0);
  EXPECT_TRUE(ads_.is_showing());
  // The fifteenth second ends the show, and the same tick delivers its callbacks, so no flushing
  // tick follows.
  ads_.tick(1.0);
  EXPECT_FALSE(ads_.is_showing());
  EXPECT_EQ(listener_.take(),
            (calls{"start rewardedVideo", "complete rewardedVideo completed", "finished rewardedVideo finished"}));
  EXPECT_FALSE(ads_.close());
}

TEST_F(ServicesHouseAds, LearnMoreReportsAClickAndKeepsShowing) {
  // With no ad on screen there is nothing to click, and the call says so by returning false.
  EXPECT_FALSE(ads_.learn_more());
  ready("video");
  ads_.show("video");
  EXPECT_TRUE(ads_.learn_more());
  ads_.tick(0.0);
  EXPECT_TRUE(ads_.is_showing());
  EXPECT_EQ(listener_.take(), (calls{"start video", "click video"}));
}

TEST_F(ServicesHouseAds, ShowingTwiceFailsTheSecond) {
  ready("video");
  // This load comes after ready() emptied the log, which is why its answer heads the expected list
  // below.
  ads_.load("rewardedVideo");
  ads_.tick(2.0);
  ads_.show("video");
  EXPECT_FALSE(ads_.is_ready("rewardedVideo"));  // nothing is ready while an ad covers the screen
  ads_.show("rewardedVideo");
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), (calls{"loaded rewardedVideo", "start video", "show_failed rewardedVideo already_showing",
                                     "finished rewardedVideo failed"}));
  // The refused second show leaves the first one running untouched.
  EXPECT_EQ(ads_.showing()->placement, "video");
}

TEST_F(ServicesHouseAds, ConsentIsRecordedAndNonsenseIsRefused) {
  log_watch logs;
  EXPECT_EQ(ads_.consent(), std::nullopt);
  ads_.set_metadata("gdpr", "consent", "false");
  EXPECT_EQ(ads_.consent(), false);
  ads_.set_metadata("gdpr", "consent", "maybe");
  // An unreadable value logs an error and keeps the earlier answer instead of clearing it.
  EXPECT_EQ(ads_.consent(), false);
  EXPECT_EQ(logs.errors().size(), 1u);
  ads_.set_metadata("gdpr", "consent", "true");
  EXPECT_EQ(ads_.consent(), true);
  ads_.set_metadata("mediation", "name", "house");
  // Metadata is stored under the category and the key joined by a dot.
  EXPECT_EQ(ads_.metadata().at("mediation.name"), "house");
}

TEST_F(ServicesHouseAds, CallsMadeFromACallbackWaitForTheNextTick) {
  ads_.initialise("g", true, &listener_);
  ads_.load("video");
  ads_.tick(2.0);
  listener_.take();
  // A game that shows straight from the loaded callback.
  listener_.on_loaded = [&](std::string_view p) { ads_.show(p); };
  ads_.load("rewardedVideo");
  // This tick delivers the loaded callback, and the show made inside it takes effect at once. Its
  // start callback joins the queue for the next tick, so the listener is not called again from
  // within its own callback.
  ads_.tick(2.0);
  EXPECT_EQ(listener_.take(), calls{"loaded rewardedVideo"});
  EXPECT_TRUE(ads_.is_showing());
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), calls{"start rewardedVideo"});
}

TEST_F(ServicesHouseAds, BadTickIsCountedAsZeroWithOneLine) {
  log_watch logs;
  ready("rewardedVideo");
  ads_.show("rewardedVideo");
  // Counted as real time, a negative step would lengthen the countdown, NaN would spoil it and
  // infinity would end the show. The remaining time must still be the full 15, and three bad ticks
  // share one error line.
  ads_.tick(-1.0);
  ads_.tick(std::numeric_limits<double>::quiet_NaN());
  ads_.tick(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(ads_.showing()->seconds_left, 15.0);
  EXPECT_EQ(logs.errors().size(), 1u);
}

// Writes down what the network tells the screen; refuses shows while `refuse` is set.
struct presenter_log final : house_ad_presenter {
  std::vector<std::string> calls;
  bool refuse = false;
  const house_ad_network* ads = nullptr;
  // Returning false makes the network drop the show. The mark for an ad already showing is added
  // only when a test has set ads.
  bool begin_show(const house_ad_view& v) override {
    // showing() already answers, so the screen can read the network as it builds.
    calls.push_back("begin " + v.placement + (ads && ads->is_showing() ? " (showing)" : ""));
    return !refuse;
  }
  void end_show() override { calls.push_back("end"); }
};

TEST_F(ServicesHouseAds, ThePresenterIsToldAtOnceWhenAShowStartsAndEnds) {
  log_watch logs;
  presenter_log screen;
  screen.ads = &ads_;
  ads_.set_presenter(&screen);
  ready("rewardedVideo");
  ads_.show("rewardedVideo");
  // No tick has run since show(), so the presenter was told directly.
  EXPECT_EQ(screen.calls, calls{"begin rewardedVideo (showing)"});
  ads_.tick(15.0);  // watched to the end: the network ends the show itself
  EXPECT_EQ(screen.calls, (calls{"begin rewardedVideo (showing)", "end"}));
  // What the listener hears is also in the log, for scripts.
  EXPECT_EQ(logs.count_with({"ads: rewardedVideo: show complete (completed), finished (finished)"}), 1u);
  // The presenter is a local and dies before the fixture's network, so it is detached first to
  // leave no dangling pointer.
  ads_.set_presenter(nullptr);
}

TEST_F(ServicesHouseAds, AShowThePresenterRefusesFailsAndKeepsItsLoad) {
  log_watch logs;
  presenter_log screen;
  screen.refuse = true;
  ads_.set_presenter(&screen);
  ready("video");
  ads_.show("video");
  EXPECT_FALSE(ads_.is_showing());
  // A refused show does not use up the load, so the game could try again without loading. The
  // listener hears a failure and no start.
  EXPECT_TRUE(ads_.is_ready("video"));
  ads_.tick(0.0);
  EXPECT_EQ(listener_.take(), (calls{"show_failed video internal", "finished video failed"}));
  EXPECT_EQ(logs.errors().size(), 1u);
  ads_.set_presenter(nullptr);
}

TEST(ServicesAdsRecording, RecordsRequestsAndLetsTheTestDriveTheListener) {
  recording_ad_network ads;
  listener_log l;
  ads.initialise("gid", false, &l);
  ads.set_metadata("gdpr", "consent", "true");
  ads.load("video");
  ads.show("video");
  EXPECT_EQ(ads.game_id(), "gid");
  EXPECT_FALSE(ads.test_mode());
  EXPECT_EQ(ads.loads(), std::vector<std::string>{"video"});
  EXPECT_EQ(ads.shows(), std::vector<std::string>{"video"});
  ASSERT_EQ(ads.metadata().size(), 1u);
  EXPECT_EQ(ads.metadata()[0].value, "true");
  // Here load() is just written down; readiness comes from set_ready(), and set_showing(true)
  // hides it again.
  EXPECT_FALSE(ads.is_ready("video"));
  ads.set_ready("video", true);
  EXPECT_TRUE(ads.is_ready("video"));
  ads.set_showing(true);
  EXPECT_FALSE(ads.is_ready("video"));
  // The test calls the listener itself, so the line is there at once without a tick.
  ads.listener()->on_show_complete("video", ad_show_state::completed);
  EXPECT_EQ(l.take(), calls{"complete video completed"});
}

}  // namespace
}  // namespace km::services
