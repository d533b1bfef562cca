// Reading profile values the menus must be able to show and use. A profile edited by hand or
// left by a broken build may hold anything (negative coins, an unlocked count of 5000); the
// screens show and use the value clamped to what the game has, say so in one log line per key
// and value, and leave the stored value alone for the player's next purchase or setting.
#pragma once

#include <string_view>

namespace kestrelmoor {

// Levels the game has: three missions of ten.
inline constexpr int levels_in_game = 30;

// `value` clamped to [low, high]; a value outside gets one info line naming `key` (once per
// key and value for the whole process).
int clamped_for_use(std::string_view key, int value, int low, int high);

// "levels_unlocked" for showing and choosing, 1..30; a missing key reads as `when_missing`.
int usable_levels_unlocked(int when_missing = 1);

}  // namespace kestrelmoor
