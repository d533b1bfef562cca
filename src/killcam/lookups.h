// The tags the kill cam looks for and the layers it moves things to.
#pragma once

#include <string_view>

#include "opponents/lookups.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace tags {
inline constexpr std::string_view zoom_panel = "zoom_panel";  // the scope overlay, hidden while the bullet flies
// The bullet-time bullet's trigger volumes on a soldier.
inline constexpr std::string_view body = "body";
inline constexpr std::string_view radius = "Radius";  // near the soldier: slow down
inline constexpr std::string_view show = "Show";      // just before the hit: show the bones
}  // namespace tags

namespace names {
inline constexpr std::string_view limit = "Limit";  // a bullet-time bullet's end of flight
inline constexpr std::string_view temp_camera = "New Temp Camera";
}  // namespace names

namespace layer_names {
inline constexpr std::string_view skeleton = "skeleton";  // the bones the x-ray shows
inline constexpr std::string_view default_layer = "Default";
}  // namespace layer_names

}  // namespace kestrelmoor
