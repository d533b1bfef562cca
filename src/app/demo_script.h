// The run the game makes when there is nothing else to show: a short headless tour.
#pragma once

#include <string>

namespace km::app {

// The profile the tour starts from and the scene it opens on are set by the caller (the level
// before `level` cleared, so that the level road offers it; the boot scene); the script is what
// follows, input and waits only, so that a recording of it plays back the same.
struct demo_plan {
  int level = 3;
  float skill = 0.8f;
};

// Levels the tour can reach on the level road (mission 1).
inline constexpr int demo_last_level = 10;

std::string demo_script(const demo_plan& plan);

}  // namespace km::app
