// Which level numbers the game has built so far, from the menu's content (a level_catalogue on
// the menu), and what the level lists open: the profile's "levels_unlocked", clamped to the
// game's thirty levels, and carried on to the next built level when it names one that is not
// built yet, the same level the level scene would play for it. So the newest level of a
// player is always one he can play, and the ones not built show as locked, saying so.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class level_catalogue : public km::component {
  KM_COMPONENT(level_catalogue, km::component)
 public:
  std::vector<int> built_levels;  // level numbers with an environment; empty: every level
};

// Whether level `n` is built (true for every level when the scene has no catalogue).
bool level_built(int n);
// The highest level the lists open: "levels_unlocked" (1 when missing) clamped to 1..30, or the
// next built level above it when that one is not built.
int open_levels();

}  // namespace kestrelmoor
