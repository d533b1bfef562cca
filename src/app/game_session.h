// One run of the game: the engine, the player's profile and the machine settings, as the
// command line chose them. The scenario runner and tests drive a session frame by frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/overlay/overlay.h"
#include "platform/physics/physics.h"
#include "platform/physics2d/physics2d.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/render.h"
#include "platform/services/service_host.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace km::app {

class autoplay_bot;

struct session_options {
  bool headless = true;
  // Profile file; none means the default location; in_memory_profile keeps nothing.
  std::optional<std::filesystem::path> profile;
  bool in_memory_profile = false;
  // A profile the caller opened already (the command line vets a named one before anything
  // starts); the session takes it over instead of opening profile.
  std::shared_ptr<pref_store> opened_profile;
  std::uint32_t seed = 1;
  float frame_time = 1.0f / 60.0f;  // seconds per headless frame
  int screen_width = 1280;
  int screen_height = 720;
  platform_kind platform = platform_kind::android;
  build_kind build = build_kind::release;
  // The content folder; none means the game's own (content_system::find_root).
  std::optional<std::filesystem::path> content_root;
  bool fullscreen = false;
  bool stats = false;  // draw calls and triangles in the window title and the log, and the stats panel
};

class game_session {
 public:
  explicit game_session(const session_options& options);
  ~game_session();
  game_session(const game_session&) = delete;
  game_session& operator=(const game_session&) = delete;

  engine& eng() { return engine_; }
  pref_store& prefs() { return prefs_; }
  // Null when no content folder was found (the session still runs; scenes cannot load).
  content::content_system* content() { return content_.get(); }
  content::scene_loader* scenes() { return scenes_.get(); }
  anim::animation_system* animation() { return animation_.get(); }
  audio::audio_system* audio() { return audio_.get(); }
  physics::physics_system& physics() { return physics_; }
  physics2d::physics2d_system& physics2d() { return physics2d_; }
  nav::nav_system& navigation() { return nav_; }
  // Null when the session runs without outside services (no content folder).
  services::service_host* services() { return services_.get(); }
  input::input_system* input() { return input_.get(); }
  ui::ui_system* ui() { return ui_.get(); }
  overlay::overlay_system* overlay() { return overlay_.get(); }
  // The window, when the session is not headless and one could be opened.
  display* window_display() { return display_.get(); }
  const std::string& display_error() const { return display_error_; }
  const session_options& options() const { return options_; }
  float frame_time() const { return options_.frame_time; }

  // Runs one frame of the fixed headless frame time.
  void step_frame();

  // The autoplay bot, made on first use; once made it looks at the scene at every frame's
  // input point (while started) and its touches reach the next frame's sample.
  autoplay_bot& autoplay();
  // The bot if it was ever made, without making it.
  autoplay_bot* autoplay_if_made() { return autoplay_.get(); }

 private:
  void make_ui();

  session_options options_;
  engine engine_;
  // Declared after the engine, so they go before it does.
  physics::physics_system physics_{engine_};
  physics2d::physics2d_system physics2d_{engine_};
  nav::nav_system nav_{engine_};
  pref_store prefs_;
  engine_tie prefs_slot_;
  std::unique_ptr<services::service_host> services_;
  std::unique_ptr<content::content_system> content_;
  std::unique_ptr<anim::animation_system> animation_;
  std::unique_ptr<audio::audio_system> audio_;
  std::unique_ptr<content::scene_loader> scenes_;
  std::unique_ptr<input::input_system> input_;
  std::unique_ptr<overlay::overlay_system> overlay_;
  std::unique_ptr<ui::ui_system> ui_;
  std::unique_ptr<render::render_system> null_renderer_;
  std::unique_ptr<display> display_;
  std::unique_ptr<autoplay_bot> autoplay_;
  std::string display_error_;
};

// Registers every component type the game binary knows (engine samples and game folders).
void register_all_types();
// Takes every table back, newest first, so that register_all_types() can run again.
void unregister_all_types();

}  // namespace km::app
