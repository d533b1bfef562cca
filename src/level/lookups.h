// How the rail level's objects are found: the tags they carry, and the lookups every other
// component uses to reach them.
#pragma once

#include <string_view>

namespace km {
class engine;
class game_object;
template <typename T>
class ref;
}  // namespace km

namespace Tavix {
class TVXGameController;
}

namespace kestrelmoor {

namespace tags {
inline constexpr std::string_view env = "env";        // the environment root: level record, rail controller
inline constexpr std::string_view player = "Player";  // the player: the rail player or the rifle rig
inline constexpr std::string_view main_camera = "MainCamera";
// Tags of what a shot strikes.
inline constexpr std::string_view head = "head";  // a soldier's head: a head shot
inline constexpr std::string_view explosion_barrel = "explosion_barrel";
inline constexpr std::string_view environment = "environment";  // scenery: a bullet hole
// The wave levels' ground and cover, as the rifle and the helicopters tell them apart.
inline constexpr std::string_view terrain = "terrain";  // the ground: sparks, and soldiers near it alerted
inline constexpr std::string_view blocker = "blocker";  // a soldier's low cover: a wasted bullet
inline constexpr std::string_view sand = "sand";        // where a falling helicopter is destroyed
// The wave levels' point lists, each an object whose children are its scene points.
inline constexpr std::string_view humvee_spawn_pos = "humvee_spawn_pos";  // armoured cars' start points
inline constexpr std::string_view humvee_end_pos = "humvee_end_pos";      // where the cars stop and fire
inline constexpr std::string_view heli_spawn_pos = "heli_spawn_pos";      // helicopters' start points
inline constexpr std::string_view heli_dest_pos = "heli_dest_pos";        // where the helicopters hover and fire
inline constexpr std::string_view dest_wand = "dest_wand";                // patrol soldiers' wandering points
inline constexpr std::string_view dest_pos = "dest_pos";                  // soldiers' firing points
}  // namespace tags

// The rail controller on the environment root, or null (a wave level, or no level yet).
Tavix::TVXGameController* find_rail_controller(const km::engine& e);
Tavix::TVXGameController* find_rail_controller();  // in the running engine

// Switches a panel or marker the content may leave unset on or off; unset is nothing to do.
void show(const km::ref<km::game_object>& o, bool on);

}  // namespace kestrelmoor
