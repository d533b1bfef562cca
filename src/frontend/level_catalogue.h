// Which level numbers the game has built so far, from the menu's content (a level_catalogue on
// the menu), and what the level lists open. "levels_unlocked" is one more than the levels a
// player has cleared (each win of his newest level adds one); while levels are missing from the
// build, progress counts in built levels: a player who has cleared k levels has the (k + 1)-th
// built level as his newest, or the last built one when he has cleared them all. With every
// level built that is "levels_unlocked" itself. So a player always has a level to play, and
// the levels not built show as locked, saying so.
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
// The highest level the lists open: by "levels_unlocked" (1 when missing, clamped to 1..30) as
// above.
int open_levels();

}  // namespace kestrelmoor
