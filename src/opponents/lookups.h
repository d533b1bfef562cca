// The tags the opponents carry: how soldiers are counted and told apart from the dead.
#pragma once

#include <string_view>

namespace kestrelmoor::tags {
inline constexpr std::string_view enemy_soldier = "enemy_soldier";  // a living soldier: counted by waves and ends
inline constexpr std::string_view dead_soldier = "dead_soldier";    // a soldier once it has died
inline constexpr std::string_view civilian = "civilian";
inline constexpr std::string_view untagged = "Untagged";  // what a civilian that is gone, or a spent head, becomes
}  // namespace kestrelmoor::tags
