// Which addresses may be opened, and that the real opener hands one untouched argument to the
// program without waiting for it.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/services/address_opener.h"
#include "services_test.h"

namespace km::services {
namespace {

// Tests the rules for opening addresses at three levels: the check by itself, the recording opener
// that keeps lists of what it was given, and the spawning opener that starts a real child process.
// The check returns either nothing, meaning accepted, or a text with the reason, and the table
// looks for a piece of that text. The spawn tests put a shell script in place of the desktop's
// program; it writes what it saw to a file, which the test polls. The list here holds the store
// schemes handed to the check and to the spawning opener.
const std::vector<std::string> store = {"market"};

struct address_case {
  const char* name;
  // A std::string and not a pointer, so that the nul case can carry a zero byte in the middle.
  std::string url;
  const char* refusal_part;  // nullptr: accepted
};
// gtest finds this overload by argument-dependent lookup when it prints the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const address_case& c, std::ostream* os) { *os << c.name; }

class ServicesAddressRule : public ::testing::TestWithParam<address_case> {};

TEST_P(ServicesAddressRule, AcceptsOrRefusesWithAReason) {
  const auto& c = GetParam();
  const auto why = address_refusal(c.url, store);
  if (c.refusal_part == nullptr) {
    // The streamed *why is evaluated only when the check fails, which is exactly when it holds a
    // text.
    EXPECT_EQ(why, std::nullopt) << *why;
  } else {
    // ASSERT and not EXPECT, because the next check dereferences why.
    ASSERT_TRUE(why.has_value()) << c.url;
    EXPECT_NE(why->find(c.refusal_part), std::string::npos) << *why;
  }
}

// The expected text tells which rule has to catch an address, not just that one did. JavaScript:
// is reported as 'javascript', so the scheme is lowered before it is compared. itms-apps is
// refused only because the store list here lacks it. The nul case passes its length, 21, since a
// plain literal would stop at the zero byte and leave a valid address of 19 characters. In the
// user_name case the real host is what follows the @. The too_long address has 18 + 2100 = 2118
// characters.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesAddressRule,
    ::testing::Values(address_case{"https", "https://example.org/", nullptr},
                      address_case{"http_port_query_fragment", "http://example.org:8080/a?b=1&c=2#frag", nullptr},
                      address_case{"upper_case_scheme", "HTTPS://EXAMPLE.ORG/", nullptr},
                      address_case{"escaped_unicode", "https://a.example/%E2%9C%93", nullptr},
                      address_case{"store_scheme", "market://details?id=com.x", nullptr},
                      address_case{"empty", "", "empty"},
                      address_case{"javascript", "javascript:alert(1)", "scheme 'javascript'"},
                      address_case{"mixed_case_javascript", "JavaScript:alert(1)", "scheme 'javascript'"},
                      address_case{"file", "file:///etc/passwd", "scheme 'file'"},
                      address_case{"data", "data:text/html,hi", "scheme 'data'"},
                      address_case{"unconfigured_store", "itms-apps://x", "scheme 'itms-apps'"},
                      address_case{"ftp", "ftp://example.org/", "scheme 'ftp'"},
                      address_case{"leading_dash", "-https://example.org/", "no scheme"},
                      address_case{"no_scheme", "example.org/page", "no scheme"},
                      address_case{"semicolon", "https://a.example/x;rm", "may not appear"},
                      address_case{"pipe", "https://a.example/a|b", "may not appear"},
                      address_case{"backtick", "https://a.example/`id`", "may not appear"},
                      address_case{"dollar_paren", "https://a.example/$(id)", "may not appear"},
                      address_case{"space", "https://a.example/a b", "may not appear"},
                      address_case{"newline", "https://a.example/a\nb", "may not appear"},
                      address_case{"nul", std::string("https://a.example/a\0b", 21), "may not appear"},
                      address_case{"single_quote", "https://a.example/'x'", "may not appear"},
                      address_case{"double_quote", "https://a.example/\"x\"", "may not appear"},
                      address_case{"angle", "https://a.example/<x>", "may not appear"},
                      address_case{"raw_utf8", "https://a.example/\xC3\xA9", "may not appear"},
                      address_case{"broken_escape", "https://a.example/%zz", "%-escape"},
                      address_case{"cut_escape", "https://a.example/%4", "%-escape"},
                      address_case{"one_slash", "https:/a.example", "'//'"},
                      address_case{"no_host", "https://", "host"}, address_case{"port_only", "https://:80/", "host"},
                      address_case{"user_name", "https://bank.example@evil.example/", "user name"},
                      address_case{"bare_store", "market:", "after the scheme"},
                      address_case{"too_long", "https://a.example/" + std::string(2100, 'a'), "longer than"}),
    services_test::by_name());

TEST(ServicesAddress, StoreSchemesMustBePlainNamesThatDoNotRunThingsLocally) {
  for (const char* ok : {"market", "itms-apps", "store.v2"}) EXPECT_TRUE(is_acceptable_store_scheme(ok)) << ok;
  // Upper case, a leading digit or a space spoils a name. The others are well formed but refused
  // for what they are; http and https need no listing, as the address rule takes them anyway.
  for (const char* bad : {"", "Market", "1store", "file", "javascript", "data", "http", "https", "intent", "mar ket"}) {
    EXPECT_FALSE(is_acceptable_store_scheme(bad)) << bad;
  }
  // A dangerous scheme named in the configuration still opens nothing.
  EXPECT_TRUE(address_refusal("javascript:alert(1)", {"javascript"}).has_value());
}

TEST(ServicesAddress, RecordingOpenerAppliesTheSameRulesAndLogsRefusals) {
  log_watch logs;
  recording_address_opener o;
  // Each call lands in exactly one of the two lists, and only the refusal is logged, so two calls
  // leave one error line.
  EXPECT_TRUE(o.open("https://example.org/a"));
  EXPECT_FALSE(o.open("https://example.org/a;b"));
  EXPECT_EQ(o.opened(), std::vector<std::string>{"https://example.org/a"});
  EXPECT_EQ(o.refused(), std::vector<std::string>{"https://example.org/a;b"});
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("refused"), std::string::npos);
}

// The real opener starting a stand-in for xdg-open that writes down its arguments.
class ServicesAddressSpawn : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = dir_ / "args";
    program_ = dir_ / "fake-xdg-open";
    // The script writes to args.tmp and then renames it, so the polling test finds either no file
    // or the complete text. The content is the argument count, a newline and the first argument.
    // The sleep at the end keeps the child alive after the file has appeared, so that it can be
    // counted as running.
    write_bytes(program_, "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + out_.string() + ".tmp'\nmv '" +
                              out_.string() + ".tmp' '" + out_.string() + "'\nsleep 2\n");
    ::chmod(program_.c_str(), 0755);
  }
  std::string wait_for_args() const {
    // 200 tries 25 ms apart give the child about 5 seconds, as nothing else tells the test when
    // the script has written its file.
    for (int i = 0; i < 200; ++i) {
      const std::string s = read_bytes(out_);
      if (s != "<missing>") return s;
      std::this_thread::sleep_for(25ms);
    }
    return "<missing>";
  }

  scratch_dir dir_;
  fs::path out_;
  fs::path program_;
};

TEST_F(ServicesAddressSpawn, PassesTheAddressAsOneArgumentWithoutWaiting) {
  spawning_address_opener o(store, program_.string());
  // If a shell read this address on the way, the & would end the command there and the ? would act
  // as a wildcard.
  const std::string url = "https://a.example/p?x=1&y=2#top";
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(o.open(url));
  const auto took = std::chrono::steady_clock::now() - t0;
  // The helper sleeps for 2 s; open() returning long before that shows it did not wait.
  EXPECT_LT(took, 1500ms);
  // reap() returns how many children are still running. This has to be asked during the script's 2
  // seconds of sleep, or the count could already be 0.
  EXPECT_EQ(o.reap(), 1u);
  EXPECT_EQ(wait_for_args(), "1\n" + url);
  // The finished child is collected by a later non-blocking call.
  bool reaped = false;
  // Allows up to 200 times 50 ms, 10 seconds, for the script to end, and stops at the first count
  // of 0.
  for (int i = 0; i < 200 && !reaped; ++i) {
    reaped = o.reap() == 0;
    if (!reaped) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(reaped);
}

TEST_F(ServicesAddressSpawn, ChildInheritsNoDescriptorBeyondTheStandardThree) {
  // Descriptors a library might leave inheritable: a Unix socket pair, a pipe and a file, all
  // opened without close-on-exec. The stand-in lists the descriptors it was started with.
  int sockets[2] = {-1, -1};
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ASSERT_EQ(::pipe(pipe_ends), 0);
  write_bytes(dir_ / "held", "x");
  const int file = ::open((dir_ / "held").c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  const std::string out = out_.string();
  // The script walks its own /proc entries, skips 0 to 2, and uses -e to drop an entry that is
  // gone by the time the loop reaches it, such as the one opened to list the folder. It prints
  // each number followed by a space.
  write_bytes(program_, "#!/bin/sh\nexec > '" + out +
                            ".tmp'\nfor f in /proc/$$/fd/*; do n=${f##*/}; "
                            "[ \"$n\" -gt 2 ] && [ -e \"$f\" ] && printf '%s ' \"$n\"; done\nmv '" +
                            out + ".tmp' '" + out + "'\n");
  ::chmod(program_.c_str(), 0755);
  spawning_address_opener o(store, program_.string());
  ASSERT_TRUE(o.open("https://a.example/"));
  const std::string listed = wait_for_args();
  // Closed before the ASSERT below, which may leave the test early. The numbers stay in the
  // variables for the comparison.
  for (int fd : {sockets[0], sockets[1], pipe_ends[0], pipe_ends[1], file}) ::close(fd);
  ASSERT_NE(listed, "<missing>");
  // Whatever the shell itself holds may show; none of the game's may.
  for (int fd : {sockets[0], sockets[1], pipe_ends[0], pipe_ends[1], file}) {
    // The spaces on both sides make whole numbers match: with 12 in the list, a search for 1 finds
    // nothing.
    EXPECT_EQ((" " + listed).find(" " + std::to_string(fd) + " "), std::string::npos)
        << "descriptor " << fd << " reached the child; it saw: " << listed;
  }
}

TEST_F(ServicesAddressSpawn, RefusedAddressStartsNothing) {
  log_watch logs;
  spawning_address_opener o(store, program_.string());
  // A shell given this address would run the touch and create pwned, which is looked for at the
  // end.
  EXPECT_FALSE(o.open("https://a.example/$(touch " + (dir_ / "pwned").string() + ")"));
  EXPECT_FALSE(o.open("file:///etc/passwd"));
  EXPECT_EQ(o.reap(), 0u);
  // Gives a child started by mistake time to leave its traces before the test looks for them.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(read_bytes(out_), "<missing>");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_EQ(logs.errors().size(), 2u);
}

TEST_F(ServicesAddressSpawn, MissingProgramIsALoggedFailure) {
  log_watch logs;
  spawning_address_opener o(store, (dir_ / "no-such-program").string());
  // The failed start has to reach the caller as false, with one error line, and not be left to a
  // child that dies unnoticed.
  EXPECT_FALSE(o.open("https://a.example/"));
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("cannot start"), std::string::npos);
}

}  // namespace
}  // namespace km::services
