// The kill cam's class-wide flag, read by the opponents that hold still while it runs. The kill
// cam registers "golden_effect_controller.is_golden_bullet"; until it exists nothing holds.
#pragma once

#include <variant>

#include "platform/core/static_fields.h"

namespace kestrelmoor {

inline bool kill_cam_running() {
  const auto v = km::static_fields::instance().get("golden_effect_controller.is_golden_bullet");
  const bool* on = v ? std::get_if<bool>(&*v) : nullptr;
  return on != nullptr && *on;
}

}  // namespace kestrelmoor
