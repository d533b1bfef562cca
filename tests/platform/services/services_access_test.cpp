// Reaching the services from game code: the installed set, the inert fallback, scoped test
// sets, and the host that keeps the real ones running from the engine's frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "platform/services/service_host.h"
#include "platform/services/services.h"
#include "services_test.h"

namespace km::services {
namespace {

// The second scope must neither replace the first set nor, when it ends, remove it. That is why
// something is sent both while b exists and after it has gone, and both are expected in first.
TEST(ServicesAccess, ScopedSetIsWhatGameCodeReachesAndASecondOnTheSameEngineIsRefused) {
  engine e;
  recording_services first;
  recording_services second;
  {
    scoped_services a(e, first.set());
    ASSERT_TRUE(a.serving());
    {
      scoped_services b(e, second.set());
      EXPECT_FALSE(b.serving());
      km::svc().stats.event("while_both", {});
    }
    km::svc().opener.open("https://a.example/");
    ASSERT_EQ(first.stats.events().size(), 1u);
    EXPECT_EQ(first.stats.events()[0].name, "while_both");
    EXPECT_EQ(first.opener.opened().size(), 1u);
    EXPECT_TRUE(second.stats.events().empty());
  }
  // Once the first goes the slot is free for another.
  scoped_services c(e, second.set());
  EXPECT_TRUE(c.serving());
  km::svc().stats.event("after", {});
  ASSERT_EQ(second.stats.events().size(), 1u);
  // Comparing addresses shows that svc() hands out the very object registered with the engine, not
  // a copy.
  EXPECT_EQ(&km::svc(), e.service<service_set>());
}

// svc() follows the current engine. The inner engine takes over when it is constructed and gives
// way to the outer one when its block ends, so each event lands in a different set. The recording
// sets are declared first so that they outlive the scopes that refer to them.
TEST(ServicesAccess, EachEngineServesItsOwnSet) {
  recording_services outer_set;
  recording_services inner_set;
  engine outer;
  scoped_services a(outer, outer_set.set());
  {
    engine inner;  // the current engine while it lives
    scoped_services b(inner, inner_set.set());
    km::svc().stats.event("in_inner", {});
  }
  km::svc().stats.event("in_outer", {});
  ASSERT_EQ(inner_set.stats.events().size(), 1u);
  EXPECT_EQ(inner_set.stats.events()[0].name, "in_inner");
  ASSERT_EQ(outer_set.stats.events().size(), 1u);
  EXPECT_EQ(outer_set.stats.events()[0].name, "in_outer");
}

TEST(ServicesAccess, WithNothingServingAnInertOfflineSetAnswers) {
  engine e;
  // Makes sure that nothing is registered, so the answers below really come from the fallback.
  ASSERT_EQ(km::service<service_set>(), nullptr);
  const auto& s = km::svc();
  EXPECT_FALSE(s.network.is_online());
  std::optional<web_answer> got;
  // The fallback still keeps to the usual pattern: the callback runs, with a network error, so
  // game code waiting for an answer isn't left hanging.
  s.web.get_text("https://a.example/", [&](const web_answer& a) { got = a; });
  s.web.poll();
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->network_error);
  EXPECT_EQ(&km::svc(), &s);
}

// The recording set behaves predictably: a remote fetch completes with defaults when polled, and
// the clock stands at 1 January 2026, whatever the real date.
TEST(ServicesAccess, RecordingSetServesDefaultsAndAnswersRemoteFetchOnPoll) {
  engine e;
  recording_services r;
  scoped_services scope(e, r.set());
  std::vector<remote_fetch_status> got;
  km::svc().remote.subscribe([&](remote_fetch_status st) { got.push_back(st); });
  km::svc().remote.fetch();
  r.remote.poll();
  EXPECT_EQ(got, std::vector<remote_fetch_status>{remote_fetch_status::defaults});
  EXPECT_EQ(km::svc().clock.today_utc(), (calendar_date{1, 1, 2026}));
}

// The real set, built from the shipped configuration and run by the engine's frames.
class ServicesHost : public ::testing::Test {
 protected:
  // Sends analytics to a scratch folder, so a test can count the lines it wrote itself. The opener
  // program is the Unix command "true", which does nothing and succeeds, so no browser starts.
  service_host_options options() const {
    service_host_options o;
    o.analytics_file = dir_ / "analytics.jsonl";
    o.opener_program = "true";
    return o;
  }
  configuration shipped() const { return configuration::load(source_dir() / "content/config.json", {}); }

  scratch_dir dir_;
};

// After attach() the test polls no service by hand. Callbacks from ads, remote configuration and
// web requests must come out of e.frame() alone.
TEST_F(ServicesHost, EngineFramesDriveAdsRemoteConfigAndWeb) {
  engine e;
  service_host host(shipped(), options());
  host.attach(e);
  struct listener final : ad_listener {
    std::vector<std::string> calls;
    void on_initialization_complete() override { calls.push_back("init"); }
    void on_load_complete(std::string_view p) override { calls.push_back("loaded " + std::string(p)); }
    void on_load_failed(std::string_view p, ad_load_error err, std::string_view) override {
      calls.push_back("failed " + std::string(p) + " " + std::string(to_string(err)));
    }
  } l;
  const auto& v = host.config().values();
  km::svc().ads.initialise(v.ads.game_id, v.ads.test_mode, &l);
  km::svc().ads.load(v.ads.interstitial_placement);
  std::vector<remote_fetch_status> fetched;
  km::svc().remote.subscribe([&](remote_fetch_status s) { fetched.push_back(s); });
  km::svc().remote.fetch();
  std::optional<web_answer> icon;
  km::svc().web.get_picture(v.promo_base_url + "icons/harbour_watch.png", [&](const web_answer& a) { icon = a; });

  // Headless frames count real time as the frame times given: 0.1 s each.
  for (int i = 0; i < 20 && l.calls.size() < 2; ++i) e.frame(0.1f);
  EXPECT_EQ(fetched, std::vector<remote_fetch_status>{remote_fetch_status::defaults});
  // Stops the test before l.calls[1] is read if the frames ran out without a load result.
  ASSERT_GE(l.calls.size(), 2u);
  EXPECT_EQ(l.calls[0], "init");
  // The load answers after the configured delay (1.5 s), filled or not.
  EXPECT_TRUE(l.calls[1] == "loaded video" || l.calls[1] == "failed video no_fill") << l.calls[1];
  // A delay of 1.5 s at 0.1 s a frame takes 15 frames, so a smaller count would mean that the ad
  // answered too early.
  EXPECT_GE(e.time().frame_count, 15u);
  // The picture load depends on real time, not on the frame times given, so each round sleeps 5
  // ms. With 400 rounds it has at least 2 s to finish.
  for (int i = 0; i < 400 && !icon; ++i) {
    e.frame(0.016f);
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->ok()) << icon->error;
  km::svc().stats.event("session_start", {{"build", 1}});
  // Read with no frame in between, so the event must be in the file as soon as the call returns.
  // Exactly one line also shows that the ads and fetches above wrote none.
  EXPECT_EQ(read_lines(dir_ / "analytics.jsonl").size(), 1u);
}

TEST_F(ServicesHost, OfflineConfigurationReachesEveryService) {
  auto c = shipped();
  // Changed before the configuration is moved into the host, because the services are built from
  // it there. This single setting has to reach ads, web and network alike.
  c.edit().online = false;
  engine e;
  service_host host(std::move(c), options());
  host.attach(e);
  struct listener final : ad_listener {
    std::vector<std::string> calls;
    // Only failures are recorded, so the initialisation callback leaves no trace and the expected
    // list holds just "offline".
    void on_load_failed(std::string_view, ad_load_error err, std::string_view) override {
      calls.push_back(std::string(to_string(err)));
    }
  } l;
  host.ads().initialise("g", true, &l);
  host.ads().load("video");
  std::optional<web_answer> got;
  host.web().get_text("https://a.example/", [&](const web_answer& a) { got = a; });
  e.frame(0.1f);
  EXPECT_EQ(l.calls, std::vector<std::string>{"offline"});
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->network_error);
  EXPECT_FALSE(host.network().is_online());
}

// The inner block ends the host before the engine. Its set must be gone from the engine by then,
// but the frame hook remains and has to notice that the host no longer exists.
TEST_F(ServicesHost, HookOutlivingTheHostDoesNothing) {
  engine e;
  {
    service_host host(shipped(), options());
    host.attach(e);
    EXPECT_NE(e.service<service_set>(), nullptr);
  }
  EXPECT_EQ(e.service<service_set>(), nullptr);
  e.frame(0.1f);  // the hook is still registered; it must not touch the gone host (ASan)
  // Shows that the frame ran and was counted with the leftover hook in place.
  EXPECT_EQ(e.time().frame_count, 1u);
}

}  // namespace
}  // namespace km::services
