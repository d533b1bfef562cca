// Shared by the audio tests: a fixture with an engine, a content folder of its own, the null
// audio backend, and clips of silence with exact lengths.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km_test {

// At 22050 Hz one step covers 367.5 samples, so a clip of 11025 samples lasts 30 steps at pitch 1.
inline constexpr float audio_frame = 1.0f / 60.0f;

// Silence of `frames` samples at 22050 Hz: lengths are exact (22050 frames is 1 s).
inline km::asset_ref<km::audio_clip> quiet(std::size_t frames, int channels = 1) {
  // The vector constructor fills the samples with zeros. The count grows with the channels: 22050
  // frames in stereo need 44100 samples.
  return km::asset_ref<km::audio_clip>(std::make_shared<km::audio_clip>(
      std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels)), channels, 22050));
}

inline std::vector<std::string> audio_errors_since(std::size_t from) {
  std::vector<std::string> out;
  const auto& l = km::log::lines();
  // A start at or past the end of the log gives an empty list.
  for (std::size_t i = from; i < l.size(); ++i)
    if (l[i].lvl == km::log::level::error) out.push_back(l[i].text);
  return out;
}

class audio_test : public ::testing::Test {
 protected:
  explicit audio_test(km::audio::backend_choice choice = km::audio::backend_choice::null_device) {
    km::audio::register_types();
    km::log::set_echo(false);
    root_ = std::filesystem::temp_directory_path() /
            fmt::format("km_audio_{}_{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                        reinterpret_cast<std::uintptr_t>(this));
    // The name of a parameterized test contains a slash, which nests the folder, so the parent
    // levels must be created too.
    std::filesystem::create_directories(root_);
    cs_ = std::make_unique<km::content::content_system>(e, root_);
    km::audio::audio_options o;
    o.backend = choice;
    audio_ = std::make_unique<km::audio::audio_system>(e, *cs_, o);
    // Taken last, so that errors logged during setup stay out of errors().
    log_start_ = km::log::lines().size();
  }
  ~audio_test() override {
    // The audio system holds on to the order of construction in reverse: it was built over the
    // content system, so it goes first, and the folder is removed after both.
    audio_.reset();
    cs_.reset();
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(root_, ec);
    km::log::set_echo(true);
  }

  // frames(30) gives the engine 0.5 s in equal steps; zero or a negative count does nothing.
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(audio_frame);
  }
  std::uint64_t frame() const { return e.time().frame_count; }
  std::vector<std::string> errors() const { return audio_errors_since(log_start_); }

  km::audio_source& source(const char* name = "Speaker") {
    auto* s = e.create_object(name).add_component<km::audio_source>();
    s->play_on_awake = false;
    return *s;
  }

  // Declared before cs_ and audio_, which are built over it, so it is destroyed after them.
  km::engine e;
  std::filesystem::path root_;
  std::unique_ptr<km::content::content_system> cs_;
  std::unique_ptr<km::audio::audio_system> audio_;
  std::size_t log_start_ = 0;
};

}  // namespace km_test
