// The game's window: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), its
// events turned into input events, and the real-time loop. A session in a window owns one
// `display`: the window, its GL renderer and its event feed into the input system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/render/renderer.h"

namespace km {

class engine;
namespace detail {
class gamepads;
}

struct window_options {
  int width = 1280;         // pixels, landscape by default
  int height = 720;         // pixels
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;  // no window on screen (tests, benchmarks)
  std::string title = "Kestrelmoor";
  // The desktop id (the .desktop file's name without ".desktop"): the window's X11 class and
  // Wayland app id, so that the desktop matches the window to its launcher and icon.
  std::string app_id;
  std::filesystem::path icon;  // a PNG shown as the window's icon; none, or unreadable: SDL's own
};

class window {
 public:
  // Opens the window and makes its GL context current; null with `error` naming what is
  // missing (a display, a GL 3.3 core context) and how to run headless instead.
  static std::unique_ptr<window> open(const window_options& options, std::string& error);
  ~window();
  window(const window&) = delete;
  window& operator=(const window&) = delete;

  ivec2 size() const;           // window points
  ivec2 drawable_size() const;  // pixels the GL context draws
  bool fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
  // A new size in window points (a resolution setting); the next frame draws at it.
  void set_size(int width, int height);
  void set_title(const std::string& title);
  void present();
  // Appends the events SDL has for us, turned into input events (pixels from the bottom left).
  void pump(std::vector<input::event>& out);
  void apply_cursor(const input::cursor_state& c);

  const std::string& video_driver() const { return driver_; }
  const std::string& gl_description() const { return gl_description_; }

 private:
  window() = default;
  void* sdl_window_ = nullptr;
  void* gl_context_ = nullptr;
  std::unique_ptr<detail::gamepads> pads_;  // plugged in and out while the window is open
  bool fullscreen_ = false;
  input::cursor_state applied_cursor_;
  std::string driver_;
  std::string gl_description_;
};

struct display_options {
  window_options window;
  std::filesystem::path shader_folder;  // content/shaders
  bool stats = false;                   // a stats line per second, and the counters in the title
};

// A window with its renderer, feeding the input system.
class display {
 public:
  static std::unique_ptr<display> open(engine& e, input::input_system& in, const display_options& options,
                                       std::string& error);
  ~display();
  display(const display&) = delete;
  display& operator=(const display&) = delete;

  window& win() { return *window_; }
  render::render_system& renderer() { return *renderer_; }
  // True once the window's close button was pressed.
  bool quit_requested() const;

  // Decides each frame's length from the real time since the previous frame (seconds); false
  // ends the run before that frame. A recorder notes the length, a replay returns its own.
  using frame_clock = std::function<bool(double measured, float& dt)>;

  // Real-time frames until the window is closed, or `max_frames` frames when above 0. Each
  // frame's length is the real time since the previous one, or what `clock` makes of it.
  // Returns 0.
  int run(engine& e, std::uint64_t max_frames = 0, const frame_clock& clock = {});

 private:
  display() = default;
  input::input_system* input_ = nullptr;
  std::unique_ptr<window> window_;
  std::unique_ptr<render::render_system> renderer_;
  bool stats_ = false;
};

}  // namespace km
