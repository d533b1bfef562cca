// The one way to reach an engine service: km::service<T>() is the current engine's slot for T
// (null when there is no engine or nothing fills the slot). Every service fills its slot on the
// engine it is made with and empties it when it goes (engine::provide), so a pointer found here
// is live for as long as the service is; a component looks it up when it needs it (or once in
// start()) rather than keeping it across scene loads.
//
//   if (auto* in = km::service<input::input_system>()) in->get_button("Fire");
//
// km::service<engine>() is the current engine itself; km::eng() is its reference form for code
// that runs inside a frame, where an engine always exists.
#pragma once

#include "platform/core/engine.h"

namespace km {

template <typename T>
T* service() {
  engine* e = detail::current_engine();
  return e ? e->service<T>() : nullptr;
}

}  // namespace km
