// How the rail level's objects are found: the tags they carry, and the lookups every other
// component uses to reach them.
#pragma once

#include <string_view>

namespace km {
class engine;
class game_object;
}  // namespace km

namespace Tavix {
class TVXGameController;
}

namespace kestrelmoor {

namespace tags {
inline constexpr std::string_view env = "env";        // the environment root: level record, rail controller
inline constexpr std::string_view player = "Player";  // the player: the rail player or the rifle rig
// Tags of what a shot strikes.
inline constexpr std::string_view head = "head";  // a soldier's head: a head shot
inline constexpr std::string_view explosion_barrel = "explosion_barrel";
inline constexpr std::string_view environment = "environment";  // scenery: a bullet hole
}  // namespace tags

// The rail controller on the environment root, or null (a wave level, or no level yet).
Tavix::TVXGameController* find_rail_controller(const km::engine& e);
Tavix::TVXGameController* find_rail_controller();  // in the running engine

}  // namespace kestrelmoor
