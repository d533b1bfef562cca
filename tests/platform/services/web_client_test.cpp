// The libcurl web client against a local test server (tests/platform/services/web_test_server.py)
// and local files: what each kind of answer turns into, that nothing blocks the frame, and
// that shutdown does not wait on the network.
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/connectivity.h"
#include "platform/services/curl_web_client.h"
#include "platform/services/detail/text_checks.h"
#include "services_test.h"

namespace km::services {
namespace {

// One server for the whole suite: starting python takes longer than most cases.
class ServicesWeb : public ::testing::Test {
 protected:
  // ServicesWebAnswer inherits this, so GoogleTest calls it once for that suite as well. Suites
  // run one after the other, and the static pointers are filled again for each after the previous
  // teardown has deleted the old objects.
  static void SetUpTestSuite() {
    root_ = new scratch_dir();
    server_ = new test_server();
    skip_reason_ = new std::string(server_->start(root_->path()));
    // The reason is kept for SetUp(), which skips every test with it; without a server the files
    // below are not needed.
    if (!skip_reason_->empty()) return;
    write_bytes(root_->path() / "hello.txt", "hello from the server\n");
    // The byte E9 opens a three-byte sequence in UTF-8, and nothing follows it here, so the text
    // is invalid.
    write_bytes(root_->path() / "latin1.txt", "caf\xE9");
    write_bytes(root_->path() / "icon.png", read_bytes(source_dir() / "content/promo/icons/harbour_watch.png"));
    // Right magic bytes, nothing behind them that decodes.
    write_bytes(root_->path() / "broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x'));
  }
  static void TearDownTestSuite() {
    // The server goes first, since its destructor ends the process that still works in the folder
    // removed next.
    delete server_;
    delete root_;
    delete skip_reason_;
  }
  void SetUp() override {
    if (!skip_reason_->empty()) GTEST_SKIP() << *skip_reason_;
  }

  // Fetches one address and runs frames until its answer arrives (at most `limit`).
  std::optional<web_answer> fetch(web_client& web, const std::string& url, bool picture = false,
                                  std::chrono::duration<double> limit = 20s) {
    // The callback writes into this local, so after a fetch that timed out the client must not be
    // polled again. The callers see to that by ending the test with ASSERT_TRUE on an empty
    // result.
    std::optional<web_answer> got;
    auto done = [&](const web_answer& a) { got = a; };
    if (picture) {
      web.get_picture(url, done);
    } else {
      web.get_text(url, done);
    }
    run_frames_until([&] { return got.has_value(); }, [&] { web.poll(); }, limit);
    return got;
  }

  static scratch_dir* root_;
  static test_server* server_;
  static std::string* skip_reason_;
  // Keeps the log echo off while a test runs.
  log_watch logs_;
  // GoogleTest builds a new fixture object for each test, so a test that drives this offline does
  // not affect the next one.
  connectivity net_{true};
};

scratch_dir* ServicesWeb::root_ = nullptr;
test_server* ServicesWeb::server_ = nullptr;
std::string* ServicesWeb::skip_reason_ = nullptr;

TEST_F(ServicesWeb, TextArrivesOnPollOnly) {
  curl_web_client web(&net_);
  bool called = false;
  web.get_text(server_->url("/files/hello.txt"), [&](const web_answer&) { called = true; });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(called);  // the answer is there by now, but only poll() hands it over
  // A request counts as pending until its answer is handed over, not until the transfer is done.
  EXPECT_EQ(web.pending(), 1u);
  // The polls for this second request also deliver the first answer, which is why called is true
  // further down.
  const auto a = fetch(web, server_->url("/files/hello.txt"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ok()) << a->error;
  EXPECT_EQ(a->status, 200);
  EXPECT_EQ(a->text, "hello from the server\n");
  EXPECT_TRUE(called);
  EXPECT_EQ(web.pending(), 0u);
}

TEST_F(ServicesWeb, LocalFileReadsAsStatus200AndAMissingOneIsAProtocolError) {
  curl_web_client web(&net_);
  const auto a = fetch(web, detail::file_url_for(root_->path() / "hello.txt"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ok()) << a->error;
  EXPECT_EQ(a->status, 200);
  EXPECT_EQ(a->text, "hello from the server\n");
  const auto missing = fetch(web, detail::file_url_for(root_->path() / "nothing.txt"));
  ASSERT_TRUE(missing);
  // A missing file counts as an answer that says no, not as a broken connection, and so it leaves
  // the online state alone.
  EXPECT_TRUE(missing->protocol_error);
  EXPECT_FALSE(missing->network_error);
  EXPECT_TRUE(net_.is_online());  // a local file says nothing about the internet
}

// What each answer of the server becomes.
struct answer_case {
  const char* name;
  const char* path;
  bool picture;
  bool network_error;
  bool protocol_error;
  // Must appear somewhere in the answer's error text.
  const char* error_part;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const answer_case& c, std::ostream* os) { *os << c.name; }

class ServicesWebAnswer : public ServicesWeb, public ::testing::WithParamInterface<answer_case> {};

TEST_P(ServicesWebAnswer, IsClassified) {
  const auto& c = GetParam();
  curl_web_client web(&net_);
  const auto a = fetch(web, server_->url(c.path), c.picture);
  ASSERT_TRUE(a) << "no answer within 20 s";
  EXPECT_EQ(a->network_error, c.network_error) << a->error;
  EXPECT_EQ(a->protocol_error, c.protocol_error) << a->error;
  EXPECT_NE(a->error.find(c.error_part), std::string::npos) << a->error;
  // A failed answer brings no partial content along, even when bytes had already arrived, as with
  // the truncated or oversized bodies.
  EXPECT_TRUE(a->text.empty());
  EXPECT_TRUE(a->image.rgba.empty());
}

// The sizes lie above the caps named in the errors: 70000 against 65536 bytes of text, 3000000
// against 2097152 bytes of picture. The text cap is tried on two routes because a client can
// refuse early when a length is announced but has to count bytes when it is not. The truncated
// body is the one row that is a network error, since there the transfer itself broke off.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesWebAnswer,
    ::testing::Values(
        answer_case{"not_found", "/status/404", false, false, true, "404"},
        answer_case{"server_error", "/status/503", false, false, true, "503"},
        answer_case{"text_over_cap_with_length", "/big/70000", false, false, true, "larger than 65536"},
        answer_case{"text_over_cap_without_length", "/unsized/70000", false, false, true, "larger than 65536"},
        answer_case{"text_not_utf8", "/files/latin1.txt", false, false, true, "UTF-8"},
        answer_case{"picture_that_does_not_decode", "/files/broken.png", true, false, true, "does not decode"},
        answer_case{"text_as_picture", "/files/hello.txt", true, false, true, "neither PNG nor JPEG"},
        answer_case{"picture_over_cap", "/big/3000000", true, false, true, "larger than 2097152"},
        answer_case{"truncated_body", "/truncated", false, true, false, ""},
        answer_case{"redirect_loop", "/loop/0", false, false, true, "redirect"}),
    services_test::by_name());

TEST_F(ServicesWeb, PictureDecodesToRgba) {
  curl_web_client web(&net_);
  const auto a = fetch(web, server_->url("/files/icon.png"), true);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->ok()) << a->error;
  EXPECT_EQ(a->image.width, 64);
  EXPECT_EQ(a->image.height, 64);
  // Four bytes a pixel: 64 * 64 * 4 = 16384.
  EXPECT_EQ(a->image.rgba.size(), 64u * 64u * 4u);
  // Index 3 is the alpha byte of the first pixel.
  EXPECT_EQ(a->image.rgba[3], 255);  // opaque RGB source
}

TEST_F(ServicesWeb, RedirectToALocalFileIsNotFollowed) {
  const fs::path secret = root_->path() / "secret.txt";
  // The target really exists, so the failed answer below cannot come from a missing file.
  write_bytes(secret, "local secret");
  curl_web_client web(&net_);
  const auto a = fetch(web, server_->url("/redirect?to=" + detail::file_url_for(secret)));
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->ok());
  EXPECT_EQ(a->text.find("secret"), std::string::npos);
  // A redirect to another http address is followed.
  const auto b = fetch(web, server_->url("/redirect?to=/files/hello.txt"));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->ok()) << b->error;
  EXPECT_EQ(b->text, "hello from the server\n");
}

TEST_F(ServicesWeb, RefusedConnectionIsANetworkErrorThatMarksOfflineUntilASuccess) {
  curl_web_client web(&net_);
  const auto a = fetch(web, "http://127.0.0.1:" + std::to_string(services_test::unused_port()) + "/x");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->network_error);
  EXPECT_FALSE(a->protocol_error);
  // No HTTP answer came back, so there is no status to report.
  EXPECT_EQ(a->status, 0);
  EXPECT_FALSE(net_.is_online());
  // A 404 is a protocol error, yet it shows that a server was reached, and that is enough to go
  // online again.
  const auto b = fetch(web, server_->url("/status/404"));  // any answer proves the network works
  ASSERT_TRUE(b);
  EXPECT_TRUE(net_.is_online());
}

TEST_F(ServicesWeb, OfflineSwitchRefusesHttpWithoutSendingButReadsFiles) {
  connectivity off(false);
  curl_web_client web(&off);
  // The server's own log is the evidence that nothing was sent; earlier tests have written to it,
  // so only the difference counts.
  const std::size_t before = server_->requests().size();
  const auto a = fetch(web, server_->url("/files/hello.txt"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->network_error);
  EXPECT_NE(a->error.find("offline"), std::string::npos);
  const auto f = fetch(web, detail::file_url_for(root_->path() / "hello.txt"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->ok()) << f->error;
  // Gives a request sent by mistake time to reach the log before the count is compared.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server_->requests().size(), before);
}

TEST_F(ServicesWeb, AddressesOutsideTheAllowedSetAreRefusedBeforeAnyTransfer) {
  curl_web_client web(&net_);
  // The list mixes other schemes with http and file addresses that hold a space, so an accepted
  // scheme alone is not enough.
  for (const char* url : {"ftp://127.0.0.1/x", "javascript:alert(1)", "gopher://127.0.0.1/", "http://a.example/a b",
                          "file:///tmp/a b", "", "dict://127.0.0.1/"}) {
    bool called = false;
    web.get_text(url, [&](const web_answer&) { called = true; });
    // Even a refusal known at once is not reported from inside get_text; it waits for poll() like
    // any other answer.
    EXPECT_FALSE(called);
    const auto a = fetch(web, url);
    ASSERT_TRUE(a) << url;
    EXPECT_TRUE(a->protocol_error) << url;
    EXPECT_NE(a->error.find("refused"), std::string::npos) << a->error;
  }
}

TEST_F(ServicesWeb, SlowAnswerDoesNotHoldUpTheFrameLoop) {
  curl_web_client web(&net_);
  std::optional<web_answer> got;
  web.get_text(server_->url("/slow/5"), [&](const web_answer& a) { got = a; });
  const auto t0 = std::chrono::steady_clock::now();
  std::size_t frames = 0;
  const auto longest = run_frames_until([&] { return got.has_value(); },
                                        [&] {
                                          ++frames;
                                          web.poll();
                                        },
                                        20s);
  const std::chrono::duration<double> total = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->text, "slow answer");
  // Shows that the answer really was slow, without which the check on the longest frame would
  // prove nothing. The bound sits a little under the five seconds asked for.
  EXPECT_GE(total, 4.5s);
  // Generous: a blocked loop would show one frame of about five seconds.
  EXPECT_LT(longest, 500ms);
  // Goes into GoogleTest's XML or JSON report; count() is in seconds, hence the factor 1000.
  RecordProperty("longest_frame_ms", std::to_string(longest.count() * 1000.0));
  std::printf("[ services ] slow answer: %zu frames over %.2f s, longest frame %.3f ms\n", frames, total.count(),
              longest.count() * 1000.0);
}

// Descriptors of this process that are sockets, by number.
std::set<int> open_sockets() {
  std::set<int> out;
  // Linux lists the open descriptors of a process here as links named by number, and a socket's
  // link target starts with "socket:".
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = fs::read_symlink(e.path(), ec);
    // A link that can no longer be read is passed over, since a descriptor may close during the
    // walk. rfind with position 0 tests for the prefix only.
    if (!ec && target.string().rfind("socket:", 0) == 0) out.insert(std::stoi(e.path().filename().string()));
  }
  return out;
}

TEST_F(ServicesWeb, ItsSocketsAreCloseOnExec) {
  // Taken before the client exists, so sockets the test program already had are not blamed on it.
  const std::set<int> before = open_sockets();
  curl_web_client web(&net_);
  web.get_text(server_->url("/stall"), [](const web_answer&) {});
  // The stalled request keeps its connection open; a second is ample for it to connect.
  run_frames_until([] { return false; }, [&] { web.poll(); }, 1s);
  std::set<int> made;
  for (int fd : open_sockets())
    if (!before.count(fd)) made.insert(fd);
  // With no new socket the loop below would check nothing and pass.
  ASSERT_FALSE(made.empty()) << "the request opened no socket";
  for (int fd : made) {
    const int flags = ::fcntl(fd, F_GETFD);
    // fcntl gives -1 on failure, and -1 has every bit set, so the flag test alone would pass; the
    // sign is checked first. Without the flag, a program started by the game would inherit the
    // connection and keep it open.
    EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0) << "socket " << fd << " would be inherited";
  }
}

TEST_F(ServicesWeb, ShortTotalTimeoutGivesANetworkError) {
  web_limits limits;
  // Far below the 20 s that fetch() waits, so it is the client's own limit that ends the stalled
  // request.
  limits.total_timeout_ms = 500;
  curl_web_client web(&net_, limits);
  const auto a = fetch(web, server_->url("/stall"));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->network_error);
  EXPECT_NE(a->error.find("timed out"), std::string::npos) << a->error;
}

TEST_F(ServicesWeb, DestroyingWithRequestsInFlightReturnsWithinASecond) {
  std::chrono::duration<double> took{};
  {
    // Held by pointer so that the destruction can be set off and timed on its own.
    auto web = std::make_unique<curl_web_client>(&net_);
    bool called = false;
    for (int i = 0; i < 6; ++i) web->get_text(server_->url("/stall"), [&](const web_answer&) { called = true; });
    std::this_thread::sleep_for(300ms);  // let the transfers connect and wait
    web->poll();
    const auto t0 = std::chrono::steady_clock::now();
    web.reset();
    took = std::chrono::steady_clock::now() - t0;
    // Requests still in flight are dropped without calling back, so a callback may refer to things
    // that live no longer than the client.
    EXPECT_FALSE(called);
  }
  std::printf("[ services ] shutdown with 6 stalled requests took %.1f ms\n", took.count() * 1000.0);
  EXPECT_LT(took, 1s);
}

TEST_F(ServicesWeb, CallbackMayStartTheNextRequest) {
  curl_web_client web(&net_);
  std::optional<web_answer> second;
  // The callback runs inside poll(), so the client has to accept a new request while it is handing
  // out answers.
  web.get_text(server_->url("/files/hello.txt"), [&](const web_answer&) {
    web.get_picture(server_->url("/files/icon.png"), [&](const web_answer& a) { second = a; });
  });
  run_frames_until([&] { return second.has_value(); }, [&] { web.poll(); }, 20s);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->ok()) << second->error;
  EXPECT_EQ(second->image.width, 64);
}

TEST(ServicesWebRecording, AnswersOnlyWhatTheTestSaysAndOnlyOnPoll) {
  recording_web_client web;
  std::vector<std::string> got;
  web.get_text("https://a.example/1", [&](const web_answer& a) { got.push_back(a.url + " " + a.text); });
  web.get_picture("https://a.example/2", [&](const web_answer& a) { got.push_back(a.url + " picture"); });
  ASSERT_EQ(web.requests().size(), 2u);
  EXPECT_EQ(web.requests()[1].what, recording_web_client::kind::picture);
  web_answer a;
  a.status = 200;
  a.text = "one";
  // Returns whether a request for that address was waiting; the answer is only queued, and poll()
  // delivers it.
  EXPECT_TRUE(web.answer("https://a.example/1", a));
  EXPECT_FALSE(web.answer("https://a.example/3", a));
  EXPECT_TRUE(got.empty());
  web.poll();
  // The test set no address on the answer, so the one seen here was filled in from the request.
  EXPECT_EQ(got, std::vector<std::string>{"https://a.example/1 one"});
  EXPECT_EQ(web.pending(), 1u);
  web_answer off;
  off.network_error = true;
  // Only the picture request is still waiting, so this answers just that one.
  web.answer_everything_with(off);
  web.poll();
  EXPECT_EQ(got.back(), "https://a.example/2 picture");
  EXPECT_EQ(web.pending(), 0u);
}

}  // namespace
}  // namespace km::services
