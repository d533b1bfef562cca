// One run of the game: the engine, the player's profile and the machine settings, as the
// command line chose them. The scenario runner and tests drive a session frame by frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/prefs/pref_store.h"

namespace km::app {

struct session_options {
  bool headless = true;
  // Profile file; none means the default location; in_memory_profile keeps nothing.
  std::optional<std::filesystem::path> profile;
  bool in_memory_profile = false;
  std::uint32_t seed = 1;
  float frame_time = 1.0f / 60.0f;  // seconds per headless frame
  int screen_width = 1280;
  int screen_height = 720;
  platform_kind platform = platform_kind::android;
  build_kind build = build_kind::release;
};

class game_session {
 public:
  explicit game_session(const session_options& options);
  ~game_session();
  game_session(const game_session&) = delete;
  game_session& operator=(const game_session&) = delete;

  engine& eng() { return engine_; }
  pref_store& prefs() { return prefs_; }
  const session_options& options() const { return options_; }
  float frame_time() const { return options_.frame_time; }

  // Runs one frame of the fixed headless frame time.
  void step_frame();

 private:
  session_options options_;
  engine engine_;
  pref_store prefs_;
};

}  // namespace km::app
