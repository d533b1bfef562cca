// A GL window for render tests: the display of a hidden window with the sandbox's content
// folder, or a reason to skip when this machine can make no GL 3.3 context.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/effects/effects.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/window/window.h"

namespace km::render_test {

inline std::filesystem::path content_root() { return std::filesystem::path(KM_SOURCE_DIR) / "content"; }

// Where tests leave their pictures for a person to look at: $KM_SCREENSHOT_DIR, else the
// system's temporary folder.
inline std::filesystem::path picture_path(const std::string& name) {
  const char* dir = std::getenv("KM_SCREENSHOT_DIR");
  std::filesystem::path base = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  return base / name;
}

// Mesa's drivers keep some allocations until the process ends and are unloaded at exit; the
// leak check then sees them as "unknown module" and cannot excuse them by name. Pinning the
// loaded *_dri.so files keeps their names on the stacks, so the suppressions in
// render_smoke_test.cpp (Mesa libraries only) apply.
inline void pin_gl_drivers() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

class gl_fixture : public ::testing::Test {
 protected:
  gl_fixture() {}
  ~gl_fixture() override {
    render::quality().render_scale = quality_settings{}.render_scale;
    scenes_.reset();
    content_.reset();
    shown_.reset();
  }

  // Opens a hidden window of this size with its renderer; false (with the reason in `why_`)
  // when no GL context can be made here.
  bool open(int width, int height) {
    // Without a display the offscreen driver still gives a GL context through EGL.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Under a virtual display there is no desktop bus; libdbus keeps the buffer of SDL's failed
    // attempt to reach one. Telling SDL there is none avoids the attempt.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Every type the game knows: the sandbox scenes use the app's sample components too.
    app::register_all_types();
    // Full scale unless a test asks for another: the automatic scale follows the machine's speed,
    // and pixels a test reads must not.
    render::quality().render_scale = 1.0f;
    content_ = std::make_unique<content::content_system>(e, content_root());
    register_render_loaders(*content_);
    content::error_list errors;
    content_->load_project(errors);
    scenes_ = std::make_unique<content::scene_loader>(*content_);
    return open_window(width, height);
  }

  // A hidden window (and GL context) of its own, in place of the one open now, keeping the
  // content and scenes.
  bool open_window(int width, int height) {
    shown_.reset();
    display_options o;
    o.window.width = width;
    o.window.height = height;
    o.window.hidden = true;
    o.window.vsync = false;
    o.shader_folder = content_root() / "shaders";
    shown_ = display::open(e, in, o, why_);
    pin_gl_drivers();
    return shown_ != nullptr;
  }

  engine e;
  input::input_system in{e, {}};
  std::unique_ptr<content::content_system> content_;
  std::unique_ptr<content::scene_loader> scenes_;
  std::unique_ptr<display> shown_;
  std::string why_;
};

#define KM_OPEN_GL_OR_SKIP(w, h)                                                    \
  do {                                                                              \
    if (!open(w, h)) GTEST_SKIP() << "no GL 3.3 context on this machine: " << why_; \
  } while (0)

}  // namespace km::render_test
