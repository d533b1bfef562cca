// Debug lines (a bot's running commentary) are kept in the log like any other, in order, but
// reach the terminal only while verbose; info and error lines always do.
#include "platform/core/log.h"

#include <string>

#include <gtest/gtest.h>

namespace km {
namespace {

TEST(LogLevels, DebugLinesReachTheTerminalOnlyWhenVerbose) {
  const bool was_verbose = log::verbose();
  for (const bool verbose : {false, true}) {
    log::set_verbose(verbose);
    log::clear();
    testing::internal::CaptureStderr();
    log::info("first");
    log::debug("autoplay: {}", "aiming");
    log::error("second");
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, verbose ? "first\nautoplay: aiming\nerror: second\n" : "first\nerror: second\n")
        << "verbose " << verbose;
    ASSERT_EQ(log::lines().size(), 3u);
    EXPECT_EQ(log::lines()[1].lvl, log::level::debug);
    EXPECT_EQ(log::lines()[1].text, "autoplay: aiming");
    EXPECT_EQ(log::error_count(), 1u) << "a debug line is no error";
  }
  log::set_verbose(was_verbose);
  log::clear();
}

}  // namespace
}  // namespace km
