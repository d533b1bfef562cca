// What this build is: version and the default debug/release behaviour of the game.
#pragma once

#include <string_view>

namespace km::app {

std::string_view version();
// "debug" or "release": which of the game's build-dependent settings apply by default.
std::string_view default_build_kind();

}  // namespace km::app
