// Remote configuration: fetch-completed subscriptions, defaults without an address, and what a
// bad document or a wrong type does to the values.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/connectivity.h"
#include "platform/services/curl_web_client.h"
#include "platform/services/detail/text_checks.h"
#include "platform/services/remote_config.h"
#include "services_test.h"

namespace km::services {
namespace {

// Requests are answered by address, so fetch_with and the tests that answer by hand must use this
// same string.
const std::string config_url = "https://config.example/kestrelmoor.json";

// Builds the answer of a request that succeeded: status 200 and no error flag set. Whether the
// text is a usable document is left for remote_config to decide.
web_answer text_answer(std::string text) {
  web_answer a;
  a.status = 200;
  a.text = std::move(text);
  return a;
}

class ServicesRemoteConfig : public ::testing::Test {
 protected:
  // Subscribing before the first fetch means that statuses_ holds each completion from the start,
  // in order.
  ServicesRemoteConfig() {
    remote_.subscribe([this](remote_fetch_status s) { statuses_.push_back(s); });
  }
  // One fetch answered with `answer`, delivered by a poll as in a frame.
  void fetch_with(web_answer answer) {
    remote_.fetch();
    // An ASSERT in a helper returns from the helper only. If no request was waiting, the failure
    // is recorded but the calling test carries on.
    ASSERT_TRUE(web_.answer(config_url, std::move(answer)));
    web_.poll();
    remote_.poll();
  }

  // Declared before remote_, which is constructed with it. Members are destroyed in reverse order,
  // so the client outlives the object that uses it.
  recording_web_client web_;
  remote_config remote_{web_, config_url};
  std::vector<remote_fetch_status> statuses_;
};

TEST_F(ServicesRemoteConfig, DocumentReplacesTheValues) {
  EXPECT_TRUE(remote_.get_bool("show_more_games", true));
  fetch_with(text_answer(R"({"show_more_games": false, "ad_every": 3, "banner": "spring"})"));
  EXPECT_EQ(statuses_, std::vector<remote_fetch_status>{remote_fetch_status::updated});
  EXPECT_FALSE(remote_.get_bool("show_more_games", true));
  EXPECT_EQ(remote_.get_int("ad_every", 5), 3);
  EXPECT_EQ(remote_.get_string("banner", ""), "spring");
  EXPECT_EQ(remote_.get_int("missing", 5), 5);
}

// Values are not converted: the string "false" is not read as a bool, and 2.5 is not cut to 2.
// Three reads touch two bad keys and give two error lines, because the second read of
// show_more_games logs nothing new. The watch starts after the fetch so that it counts only lines
// from the reads.
TEST_F(ServicesRemoteConfig, WrongTypeGivesTheDefaultWithOneLinePerKey) {
  fetch_with(text_answer(R"({"show_more_games": "false", "ad_every": 2.5})"));
  log_watch logs;
  EXPECT_TRUE(remote_.get_bool("show_more_games", true));
  EXPECT_FALSE(remote_.get_bool("show_more_games", false));
  EXPECT_EQ(remote_.get_int("ad_every", 5), 5);
  EXPECT_EQ(logs.errors().size(), 2u);
  EXPECT_EQ(logs.count_with({"show_more_games", "a string"}), 1u);
}

// A fetch that goes wrong completes as failed and leaves the values that were held.
struct failure_case {
  const char* name;
  web_answer answer;
};
void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

// Sets exactly one of the two error flags: true marks a network error, false a protocol error.
web_answer failed_answer(bool network) {
  web_answer a;
  a.network_error = network;
  a.protocol_error = !network;
  a.error = "test";
  return a;
}

// Adds the parameter through WithParamInterface because the base is already a ::testing::Test;
// TestWithParam would bring in a second one.
class ServicesRemoteConfigFailure : public ServicesRemoteConfig, public ::testing::WithParamInterface<failure_case> {};

// The first fetch gives flag a value that differs from the default asked for later, so reading
// true proves that the old value survived. The watch begins between the two fetches and counts one
// line for the failure, whether it is logged as an error or as information.
TEST_P(ServicesRemoteConfigFailure, KeepsTheValuesHeld) {
  fetch_with(text_answer(R"({"flag": true})"));
  log_watch logs;
  fetch_with(GetParam().answer);
  EXPECT_EQ(statuses_, (std::vector<remote_fetch_status>{remote_fetch_status::updated, remote_fetch_status::failed}));
  EXPECT_TRUE(remote_.get_bool("flag", false));
  EXPECT_EQ(logs.errors().size() + logs.infos().size(), 1u);
}

// The first two answers fail as requests. The others arrive with status 200 and fail on their
// content; "too_deep", for one, has 20 arrays inside an object, 21 levels.
INSTANTIATE_TEST_SUITE_P(Services, ServicesRemoteConfigFailure,
                         ::testing::Values(failure_case{"network_error", failed_answer(true)},
                                           failure_case{"protocol_error", failed_answer(false)},
                                           failure_case{"not_json", text_answer("{flag: true}")},
                                           failure_case{"array", text_answer("[true]")},
                                           failure_case{"too_deep", text_answer("{\"a\":" + std::string(20, '[') +
                                                                                std::string(20, ']') + "}")},
                                           failure_case{"empty", text_answer("")}),
                         services_test::by_name());

// Even with nothing to request, fetch() doesn't call back from inside itself. It stays in the
// fetching state until poll() reports defaults, so callers see the same order as with a real
// request. The second poll shows that the completion is reported once.
TEST(ServicesRemoteConfigDefaults, NoAddressCompletesWithDefaultsOnTheNextPoll) {
  recording_web_client web;
  remote_config remote(web, "");
  std::vector<remote_fetch_status> got;
  remote.subscribe([&](remote_fetch_status s) { got.push_back(s); });
  remote.fetch();
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(remote.fetching());
  remote.poll();
  EXPECT_EQ(got, std::vector<remote_fetch_status>{remote_fetch_status::defaults});
  EXPECT_TRUE(web.requests().empty());
  EXPECT_TRUE(remote.get_bool("anything", true));
  remote.poll();
  EXPECT_EQ(got.size(), 1u);
}

// The second call joins the fetch already under way. Completion comes with web_.poll() alone here,
// since the answer's callback finishes the fetch without a remote_.poll().
TEST_F(ServicesRemoteConfig, FetchWhileFetchingSendsOneRequestAndCompletesOnce) {
  remote_.fetch();
  remote_.fetch();
  EXPECT_EQ(web_.requests().size(), 1u);
  web_.answer(config_url, text_answer("{}"));
  web_.poll();
  EXPECT_EQ(statuses_.size(), 1u);
  EXPECT_EQ(remote_.completed(), 1u);
}

TEST_F(ServicesRemoteConfig, UnsubscribingStopsCallbacksEvenFromInsideOne) {
  int a_calls = 0;
  int b_calls = 0;
  // Declared before the first callback so that it can be captured by reference. It gets its real
  // value after that callback is registered but before a fetch can run it.
  remote_subscription b = 0;
  const remote_subscription a = remote_.subscribe([&](remote_fetch_status) {
    ++a_calls;
    remote_.unsubscribe(b);  // the one after it in this round
  });
  b = remote_.subscribe([&](remote_fetch_status) { ++b_calls; });
  EXPECT_NE(a, b);
  fetch_with(text_answer("{}"));
  EXPECT_EQ(a_calls, 1);
  EXPECT_EQ(b_calls, 0);
  remote_.unsubscribe(a);
  // A second round after a has left too: neither counter may move, while statuses_ grows to 2.
  fetch_with(text_answer("{}"));
  EXPECT_EQ(a_calls, 1);
  EXPECT_EQ(statuses_.size(), 2u);  // the fixture's own subscription still hears both
}

// The object goes away while its request is still waiting, and the answer comes afterwards. The
// client must still deliver and drop the request, which is why pending() has to reach 0.
TEST(ServicesRemoteConfigLifetime, AnswerAfterDestructionIsIgnored) {
  recording_web_client web;
  auto remote = std::make_unique<remote_config>(web, config_url);
  remote->fetch();
  remote.reset();
  web.answer(config_url, text_answer("{}"));
  web.poll();  // must not touch the destroyed object (ASan would tell)
  EXPECT_EQ(web.pending(), 0u);
}

// Takes the path through curl and a file address instead of recorded answers, so the number of
// polls needed isn't known and the loop runs until a status arrives.
TEST(ServicesRemoteConfigFile, ReadsADocumentThroughTheRealClient) {
  scratch_dir dir;
  write_bytes(dir / "remote.json", R"({"show_more_games": true})");
  connectivity net(true);
  curl_web_client web(&net);
  remote_config remote(web, detail::file_url_for(dir / "remote.json"));
  std::vector<remote_fetch_status> got;
  remote.subscribe([&](remote_fetch_status s) { got.push_back(s); });
  remote.fetch();
  run_frames_until([&] { return !got.empty(); },
                   [&] {
                     // The same order as in fetch_with: first the client hands over its answers,
                     // then remote_config does its own work.
                     web.poll();
                     remote.poll();
                   },
                   10s);
  EXPECT_EQ(got, std::vector<remote_fetch_status>{remote_fetch_status::updated});
  EXPECT_TRUE(remote.get_bool("show_more_games", false));
}

}  // namespace
}  // namespace km::services
