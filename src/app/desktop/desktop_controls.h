// The desktop's own controls on top of the touch game: keys that pause, mute and switch to the
// full screen, pausing when the window loses the focus, mouse look (the mouse turns the scope
// without a held button, the buttons fire and zoom, the wheel steps the zoom), aim keys, and a
// gamepad (the right stick aims, the triggers fire and zoom, the face buttons reload, hide and
// use items), and the d-pad with A and B in every menu and panel. Everything goes through the HUD's and the rifle's own
// operations, as their buttons do, so a key does exactly what the matching touch control does.
//
// It runs in the engine's input step right after the sample (it is made after the session's
// input layer), reads the input layer only, and turns the view by adding to the input layer's
// look, which the look components take as a drag.
#pragma once

#include "app/desktop/controls.h"
#include "app/desktop/menu_navigation.h"
#include "platform/core/engine_tie.h"
#include "platform/math/math.h"

namespace kestrelmoor {
class InGameGUI;
}

namespace km {
class engine;
class window;
namespace input {
class input_system;
}
}  // namespace km

namespace km::app::desktop {

// Drag pixels per second of a held aim key or a stick pushed all the way (at sensitivity 1).
inline constexpr float key_look_speed = 600.0f;
inline constexpr float stick_look_speed = 900.0f;

class desktop_controls {
 public:
  // `win` may be null (headless): the full-screen key then says there is no window.
  desktop_controls(engine& e, input::input_system& in, window* win, control_settings settings, bool mouse_look);
  ~desktop_controls();
  desktop_controls(const desktop_controls&) = delete;
  desktop_controls& operator=(const desktop_controls&) = delete;

  bool mouse_look() const { return mouse_look_; }
  const control_settings& settings() const { return settings_; }

  // One input step: what the keys, the mouse and the pads asked for in this frame's sample.
  void step();

  // The stick's turning after the dead zone: 0 inside it, then rising to 1 at full travel.
  static vec2 shape_stick(vec2 stick, float dead_zone);

 private:
  bool pressed(std::string_view action) const;  // one of the action's chords went down now
  bool held(std::string_view action) const;
  void toggle_pause();
  void window_keys();
  void play_controls(kestrelmoor::InGameGUI& hud, float dt);

  engine& engine_;
  input::input_system& in_;
  window* window_;
  control_settings settings_;
  bool mouse_look_;
  bool muted_ = false;       // "Desktop.muted"
  bool fullscreen_ = false;  // "Desktop.fullscreen": the window's state as last switched
  menu_navigation menus_;
  engine_tie hook_;
};

}  // namespace km::app::desktop
