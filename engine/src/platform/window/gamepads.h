// Private to the window layer: SDL's game controllers turned into input events. The window's
// event pump hands every SDL event here first; a controller plugged in is opened when SDL
// announces it and closed when it goes, so pads come and go while the game runs. Works without
// a window (tests drive it with SDL's virtual joysticks).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace km::detail {

class gamepads {
 public:
  // Starts SDL's game controller part; without it (no joystick support) no pad is ever seen,
  // said in one info line.
  gamepads();
  ~gamepads();
  gamepads(const gamepads&) = delete;
  gamepads& operator=(const gamepads&) = delete;

  bool available() const { return available_; }
  // Appends the input events of one SDL event; false when it is no controller event.
  bool translate(const SDL_Event& e, std::vector<input::event>& out);
  int open_count() const { return static_cast<int>(open_.size()); }

 private:
  bool available_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace km::detail
