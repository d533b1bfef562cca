// Analytics: every event lands in the local file at once; posting to an endpoint happens in
// batches off the game thread, with a bounded queue, and never costs the file an event.
#include <sys/stat.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "platform/services/clock.h"
#include "services_test.h"

namespace km::services {
namespace {

// Drives file_analytics with a hand-moved clock and a scratch folder, then reads back what it
// wrote. event() puts a line in the file at once; the endpoint tests then call poll() frame by
// frame to move the posting along, and compare posted(), queued() and dropped() with what a local
// server received. The endpoint fixture extends the file fixture, so the same events are checked
// on both paths. A recording variant is checked for applying the same rule on names.
class ServicesAnalytics : public ::testing::Test {
 protected:
  analytics_options options(std::string endpoint = {}) const {
    analytics_options o;
    o.file = file_;
    o.endpoint = std::move(endpoint);
    return o;
  }

  scratch_dir dir_;
  // Built from dir_, so it must stay declared after it. The folders below dir_ are not made here;
  // the analytics code has to create them.
  fs::path file_ = dir_ / "state/kestrelmoor/analytics.jsonl";
  manual_utc_clock clock_;
};

TEST_F(ServicesAnalytics, EachEventIsOneFlushedJsonLine) {
  file_analytics a(options(), clock_);
  ASSERT_TRUE(a.file_open());
  a.event("level_complete", {{"level", 3}, {"stars", 2}});
  // Read while the writer is still open: nothing may wait in a buffer.
  auto lines = read_lines(file_);
  ASSERT_EQ(lines.size(), 1u);
  // The whole line is compared as text, which fixes the key order, the lack of spaces and the
  // three digits of milliseconds. The time is the manual clock's starting value.
  EXPECT_EQ(lines[0], R"({"time":"2026-01-01T12:00:00.000Z","name":"level_complete","data":{"level":3,"stars":2}})");
  clock_.advance(1500ms);
  a.event("shot", {});
  lines = read_lines(file_);
  ASSERT_EQ(lines.size(), 2u);
  const auto j = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(j["time"], "2026-01-01T12:00:01.500Z");
  EXPECT_EQ(j["name"], "shot");
  // An event without data still writes an object. The is_object() check is needed because empty()
  // is also true for a JSON null.
  EXPECT_TRUE(j["data"].is_object() && j["data"].empty());
}

// Each writer is a temporary that is destroyed at the end of its statement, so the second one
// opens a file that already has a line. Opening with truncation would leave one line, not two.
TEST_F(ServicesAnalytics, LaterSessionsAppend) {
  { file_analytics(options(), clock_).event("first", {}); }
  { file_analytics(options(), clock_).event("second", {{"n", -7}}); }
  const auto lines = read_lines(file_);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "first");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["data"]["n"], -7);
}

TEST_F(ServicesAnalytics, BadNamesDropTheEventAndBadKeysDropTheEntry) {
  log_watch logs;
  file_analytics a(options(), clock_);
  a.event("", {{"x", 1}});
  a.event("has space", {{"x", 1}});
  a.event(std::string(65, 'n'), {});
  // Only the entries with bad keys go; the event itself survives with its good entry.
  a.event("ok", {{"good", 1}, {"bad\"key", 2}, {"", 3}});
  const auto lines = read_lines(file_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["data"], nlohmann::json({{"good", 1}}));
  // Three refused events and two refused entries, one error line for each.
  EXPECT_EQ(logs.errors().size(), 5u);
}

TEST_F(ServicesAnalytics, UnwritableFileIsOneErrorLineAndNoCrash) {
  log_watch logs;
  fs::create_directories(file_);  // a folder where the file should be
  file_analytics a(options(), clock_);
  EXPECT_FALSE(a.file_open());
  a.event("still_fine", {});
  // One line covers both the failed opening and the event sent afterwards, so a broken disk cannot
  // flood the log.
  EXPECT_EQ(logs.errors().size(), 1u);
}

TEST_F(ServicesAnalytics, DefaultPathFollowsXdgStateHome) {
  {
    scoped_env xdg("XDG_STATE_HOME", "/st");
    EXPECT_EQ(default_analytics_path(), fs::path("/st/kestrelmoor/analytics.jsonl"));
  }
  // The block above has ended, so its value is gone before the variable is unset here and HOME
  // takes over.
  scoped_env xdg("XDG_STATE_HOME", std::nullopt);
  scoped_env home("HOME", "/home/p");
  EXPECT_EQ(default_analytics_path(), fs::path("/home/p/.local/state/kestrelmoor/analytics.jsonl"));
}

TEST(ServicesAnalyticsRecording, KeepsCheckedEvents) {
  log_watch logs;
  recording_analytics r;
  r.event("a", {{"k", 1}});
  r.event("bad name", {});
  ASSERT_EQ(r.events().size(), 1u);
  EXPECT_EQ(r.events()[0].data.at("k"), 1);
  EXPECT_EQ(logs.errors().size(), 1u);
}

// Posting, against the local test server.
class ServicesAnalyticsEndpoint : public ServicesAnalytics {
 protected:
  void SetUp() override {
    // start() returns the reason it could not run, or an empty string. Skipping in SetUp keeps the
    // test body from running, so a machine without the server reports a skip and not a failure.
    const std::string why = server_.start(server_dir_.path());
    if (!why.empty()) GTEST_SKIP() << why;
  }
  scratch_dir server_dir_;
  test_server server_;
};

TEST_F(ServicesAnalyticsEndpoint, PostsBatchesAsJsonArrays) {
  auto o = options(server_.url("/collect"));
  o.batch_size = 3;
  file_analytics a(o, clock_);
  for (int i = 0; i < 7; ++i) a.event("e", {{"i", i}});
  // Posting advances only as frames are polled, so the loop runs until all seven are confirmed or
  // 20 s have passed.
  run_frames_until([&] { return a.posted() == 7; }, [&] { a.poll(0.016); }, 20s);
  EXPECT_EQ(a.posted(), 7u);
  EXPECT_EQ(a.queued(), 0u);
  const auto posts = server_.posts();
  ASSERT_EQ(posts.size(), 3u);
  std::vector<int> seen;
  std::vector<std::size_t> sizes;
  for (const auto& p : posts) {
    const auto batch = nlohmann::json::parse(p);
    ASSERT_TRUE(batch.is_array());
    sizes.push_back(batch.size());
    for (const auto& e : batch) seen.push_back(e["data"]["i"].get<int>());
  }
  // Seven events in batches of three make posts of 3, 3 and 1: the remainder is sent as it is,
  // without waiting for the batch to fill.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 1}));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(read_lines(file_).size(), 7u);
}

TEST_F(ServicesAnalyticsEndpoint, FailingEndpointKeepsTheNewestEventsUpToTheBoundAndTheFileKeepsAll) {
  log_watch logs;
  auto o = options(server_.url("/collect-fail"));
  o.queue_limit = 5;
  o.batch_size = 2;
  // Short retry delays, with the maximum equal to the first, let several failures happen within
  // the time limit.
  o.first_retry_seconds = 0.05;
  o.max_retry_seconds = 0.05;
  file_analytics a(o, clock_);
  for (int i = 0; i < 12; ++i) a.event("e", {{"i", i}});
  // Nothing has been polled yet, so no event is in flight: 12 events less a limit of 5 drops 7,
  // numbers 0 to 6, and number 7 becomes the oldest kept.
  EXPECT_EQ(a.dropped(), 7u);
  EXPECT_EQ(a.queued(), 5u);
  // Seven drops give a single log line.
  EXPECT_EQ(logs.count_with({"dropping the oldest"}), 1u);
  // Let it fail a few times: the same five events come back each time.
  run_frames_until([&] { return server_.posts().size() >= 3; }, [&] { a.poll(0.016); }, 20s);
  EXPECT_EQ(a.posted(), 0u);
  EXPECT_EQ(read_lines(file_).size(), 12u);
  const auto first = nlohmann::json::parse(server_.posts().at(0));
  EXPECT_EQ(first.at(0)["data"]["i"], 7);  // the oldest kept
  const auto third = nlohmann::json::parse(server_.posts().at(2));
  EXPECT_EQ(third.at(0)["data"]["i"], 7);  // retried, not lost
}

TEST_F(ServicesAnalyticsEndpoint, UnreachableEndpointNeverCostsTheFileAnEvent) {
  auto o = options("http://127.0.0.1:" + std::to_string(services_test::unused_port()) + "/collect");
  o.first_retry_seconds = 0.01;
  file_analytics a(o, clock_);
  // About 100 ms of events and frames, against a first retry delay of 10 ms, mixes failing posts
  // with new writes to the file.
  for (int i = 0; i < 20; ++i) {
    a.event("e", {{"i", i}});
    a.poll(0.016);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(read_lines(file_).size(), 20u);
  EXPECT_EQ(a.posted(), 0u);
}

TEST_F(ServicesAnalyticsEndpoint, ShutdownWithAPostInFlightReturnsWithinASecond) {
  std::chrono::duration<double> took{};
  {
    // Held by pointer so that reset() runs the destructor at a moment the test can time.
    auto a = std::make_unique<file_analytics>(options(server_.url("/stall")), clock_);
    a->event("e", {});
    a->poll(0.016);
    // Lets the request get under way, so that the destructor meets a post that is still waiting
    // for its answer.
    std::this_thread::sleep_for(300ms);
    const auto t0 = std::chrono::steady_clock::now();
    a.reset();
    took = std::chrono::steady_clock::now() - t0;
  }
  EXPECT_LT(took, 1s);
  EXPECT_EQ(read_lines(file_).size(), 1u);
}

}  // namespace
}  // namespace km::services
