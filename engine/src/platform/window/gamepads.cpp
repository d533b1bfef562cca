/*
 * Keeps a table of open SDL controllers, keyed by instance id, and turns controller events into
 * the game's input events. A pad enters the table when its added event is translated and leaves it
 * on the removed event; button and axis events count only for pads in the table. A true result
 * means the event is used up, even when nothing was appended to the output.
 */
#include "platform/window/gamepads.h"

#include <algorithm>

#include "platform/core/log.h"

namespace km::detail {

namespace {

// SDL reports sticks from -32768 to 32767 with down positive; the game wants up positive.
float axis_value(SDL_GameControllerAxis axis, Sint16 raw) {
  // The negative side has one step more than the positive: -32768 / 32767 is about -1.00003, so
  // the clamp brings it back to -1.
  const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  const bool vertical = axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY;
  return vertical ? -v : v;
}

}  // namespace

gamepads::gamepads() {
  available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!available_)
    log::info("gamepads: SDL's game controller support did not start ({}); no pad is read", SDL_GetError());
}

gamepads::~gamepads() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  open_.clear();
  // SDL counts subsystem starts, so only a start that succeeded is paired with a quit, and only
  // after the pads are closed.
  if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool gamepads::translate(const SDL_Event& e, std::vector<input::event>& out) {
  using K = input::event::kind;
  input::event ev;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; every later event names the instance id.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) {
        log::error("gamepads: a pad was plugged in but could not be opened ({})", SDL_GetError());
        return true;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (open_.count(id)) {  // SDL announces pads present at start-up once more; one is enough
        SDL_GameControllerClose(pad);
        return true;
      }
      open_[id] = pad;
      const char* name = SDL_GameControllerName(pad);
      log::info("gamepad connected: {}", name ? name : "unnamed pad");
      ev.type = K::pad_added;
      ev.finger = id;
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = open_.find(e.cdevice.which);
      if (it == open_.end()) return true;
      SDL_GameControllerClose(it->second);
      open_.erase(it);
      log::info("gamepad disconnected");
      ev.type = K::pad_removed;
      ev.finger = e.cdevice.which;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      // SDL gives no name for a button value it does not know; the name becomes the event's key,
      // so such an event is dropped.
      if (!name || !open_.count(e.cbutton.which)) return true;
      ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? K::pad_button_down : K::pad_button_up;
      ev.finger = e.cbutton.which;
      ev.key = name;
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
      const char* name = SDL_GameControllerGetStringForAxis(axis);
      if (!name || !open_.count(e.caxis.which)) return true;
      ev.type = K::pad_axis;
      ev.finger = e.caxis.which;
      ev.key = name;
      // An axis is a single number, so it travels in x and y stays 0.
      ev.delta = vec2(axis_value(axis, e.caxis.value), 0.0f);
      break;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
  out.push_back(std::move(ev));
  return true;
}

}  // namespace km::detail
