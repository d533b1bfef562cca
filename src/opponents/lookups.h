// The tags the opponents carry: how soldiers are counted and told apart from the dead.
#pragma once

#include <string_view>

#include "level/lookups.h"

namespace kestrelmoor::tags {
inline constexpr std::string_view enemy_soldier = "enemy_soldier";  // a living soldier: counted by waves and ends
inline constexpr std::string_view dead_soldier = "dead_soldier";    // a soldier once it has died
inline constexpr std::string_view civilian = "civilian";
inline constexpr std::string_view untagged = "Untagged";  // what a civilian that is gone, or a spent head, becomes
// The wave levels' point lists are the environment's tags (level/lookups.h).
// Vehicles.
inline constexpr std::string_view enemy = "Enemy";  // a vehicle: air strikes and rockets find it
inline constexpr std::string_view back_fan = "back_fan";
inline constexpr std::string_view front_fan = "front_fan";
inline constexpr std::string_view heli_wander = "heli_wander";  // the helicopter's hull the rifle brings down
inline constexpr std::string_view gun_stop = "gun_stop";        // the helicopter's gun the rifle silences
// Explosives, shooters and birds.
inline constexpr std::string_view bullet = "Bullet";  // a player projectile a shooter feels on contact
inline constexpr std::string_view bird_moving_container = "bird_moving_container";      // the birds' way points
inline constexpr std::string_view enemy_effect_controller = "enemy_effect_controller";  // stages a bird's kill
}  // namespace kestrelmoor::tags
