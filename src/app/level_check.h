// Which levels the game has built, read from the menu scene's level catalogue, so that the
// command line can refuse a level that would open an empty world.
#pragma once

#include <optional>
#include <vector>

namespace km::content {
class content_system;
}

namespace km::app {

// The built level numbers, sorted; none when the menu scene or its catalogue cannot be read
// (then every level is taken as built, as the menu itself does).
std::optional<std::vector<int>> built_levels(const content::content_system& cs);

}  // namespace km::app
