// The backends: headless sessions take the null backend; OpenAL Soft (on its own null driver,
// which the test chooses itself) plays on its own thread while the game thread sleeps; and a
// machine without a usable device falls back to the null backend with one log line.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_test_support.h"
#include "platform/core/platform_info.h"

namespace km_test {
namespace {

TEST(AudioBackend, HeadlessRunsTakeTheNullBackend) {
  km::engine e;
  e.service<km::platform_info>()->headless = true;
  km::content::content_system cs(e, std::filesystem::temp_directory_path());
  km::audio::audio_system sys(e, cs);
  EXPECT_EQ(sys.backend_name(), "null");
}

// OpenAL Soft reads its driver list once per process: the null driver is chosen before anything
// opens OpenAL, and never a real device.
struct openal_null_driver {
  openal_null_driver() { setenv("ALSOFT_DRIVERS", "null", 1); }
};

class AudioOpenAL : private openal_null_driver, public audio_test {
 protected:
  AudioOpenAL() : audio_test(km::audio::backend_choice::openal) {}
};

TEST_F(AudioOpenAL, MixesOnItsOwnThreadWhileTheGameThreadSleeps) {
  ASSERT_EQ(audio_->backend_name(), "openal");
  auto& s = source();
  std::vector<std::int16_t> tone(5513);  // 0.25 s
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
  s.clip = km::asset_ref<km::audio_clip>(std::make_shared<km::audio_clip>(std::move(tone), 1, 22050));
  s.play();
  s.play_one_shot(quiet(2205), 2.0f);
  EXPECT_TRUE(s.is_playing());
  // No frame runs from here on: only OpenAL's mixer moves the playhead.
  float furthest = 0.0f;
  const auto start = std::chrono::steady_clock::now();
  while (s.is_playing() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    furthest = std::max(furthest, s.time());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(furthest, 0.05f) << "the playhead moved without the game thread";
  EXPECT_FALSE(s.is_playing()) << "the clip ended after its length";
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(200));

  s.loop = true;
  s.play();
  frames(2);
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_TRUE(errors().empty());
}

TEST_F(AudioOpenAL, ASilentClipEndsWithTheFrameAsOnTheNullBackend) {
  auto& s = source();
  s.clip = km::asset_ref<km::audio_clip>(std::make_shared<km::audio_clip>());
  s.play();
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());
}

TEST(AudioBackendDeathTest, WithoutADeviceItFallsBackToTheNullBackendWithOneLine) {
  // A child process of its own, so that OpenAL starts there with a driver list that has nothing.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
        km::log::set_echo(false);
        const std::size_t before = km::log::lines().size();
        km::engine e;
        km::content::content_system cs(e, std::filesystem::temp_directory_path());
        km::audio::audio_options o;
        o.backend = km::audio::backend_choice::openal;
        km::audio::audio_system sys(e, cs, o);
        const auto& lines = km::log::lines();
        const bool one_line =
            lines.size() == before + 1 &&
            lines.back().text == "audio: no sound device could be opened; sounds play silently (null audio backend)";
        std::_Exit(sys.backend_name() == "null" && one_line ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace km_test
