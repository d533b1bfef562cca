// How the front end's screens find each other and the objects every scene shares: the tags they
// carry and the lookups that reach them.
#pragma once

#include <string_view>

#include "level/lookups.h"

namespace km {
class game_object;
}

namespace kestrelmoor {

namespace tags {
inline constexpr std::string_view nec = "nec";      // the not-enough-coins panel
inline constexpr std::string_view store = "store";  // the consumables store panel
}  // namespace tags

// The main camera's object, which carries the click and effect sounds; null when the scene has
// no camera.
km::game_object* find_main_camera_object();
// Sends "Click" to the main camera's object, when there is one (no receiver required).
void click();

}  // namespace kestrelmoor
