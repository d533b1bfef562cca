// The share sheet stand-in: the clipboard when a window system is up, one notice when not.
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/services/share_sheet.h"
#include "services_test.h"

namespace km::services {
namespace {

const share_request request{"Kestrelmoor", "A sniper game", "Try Kestrelmoor: https://a.example/k ✓"};

TEST(ServicesShare, CopiesTheMessageToTheClipboardWhenVideoIsUp) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  desktop_share_sheet share;
  EXPECT_TRUE(share.share(request));
  char* text = SDL_GetClipboardText();
  const std::string got = text != nullptr ? text : "";
  SDL_free(text);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(got, request.message);
  ASSERT_EQ(share.shared().size(), 1u);
  EXPECT_EQ(share.shared()[0].subject, "A sniper game");
}

// The window layer keeps SDL's video up from its first window until the process ends, so a
// test that ran before in this process (any GL suite) leaves it up; with no window left open,
// taking it down gives this test the machine without a window system that it is about.
void take_video_down() {
  for (int i = 0; i < 64 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++i) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ServicesShare, WithoutVideoSaysSoOnceAndStillRecords) {
  take_video_down();
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  log_watch logs;
  desktop_share_sheet share;
  EXPECT_TRUE(share.share(request));
  EXPECT_TRUE(share.share(request));
  EXPECT_EQ(logs.count_with({"no window system"}), 1u);
  EXPECT_EQ(logs.count_with({"A sniper game"}), 2u);  // the short notice, each time
  EXPECT_TRUE(logs.errors().empty());
  EXPECT_EQ(share.shared().size(), 2u);
}

TEST(ServicesShare, RefusesTextThatIsNotUtf8OrTooLong) {
  log_watch logs;
  recording_share_sheet share;
  EXPECT_FALSE(share.share({"h", "s", "caf\xE9"}));
  EXPECT_FALSE(share.share({"h", std::string(max_share_text_bytes + 1, 's'), "m"}));
  EXPECT_FALSE(share.share({"h", "s", std::string("a\0b", 3)}));
  EXPECT_TRUE(share.share({"h", "s", "ok"}));
  EXPECT_EQ(share.shared().size(), 1u);
  EXPECT_EQ(logs.errors().size(), 3u);
}

}  // namespace
}  // namespace km::services
