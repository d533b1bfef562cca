// The tags the outreach objects carry, and how screens reach them.
#pragma once

#include <string_view>

namespace kestrelmoor::tags {
inline constexpr std::string_view custom_banner_timer = "custom_banner_timer";  // the in-house banner
}  // namespace kestrelmoor::tags
