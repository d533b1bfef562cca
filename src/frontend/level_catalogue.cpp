/*
 * Looks up the scene's catalogue on every call and turns stored progress into a level that is
 * actually built.
 */
#include "frontend/level_catalogue.h"

#include <algorithm>
#include <vector>

#include "frontend/profile_limits.h"
#include "platform/core/engine.h"

namespace kestrelmoor {

namespace {
const level_catalogue* catalogue() {
  const auto found = km::eng().find_objects_of_type<level_catalogue>();
  return found.empty() ? nullptr : found.front();
}
}  // namespace

bool level_built(int n) {
  const level_catalogue* c = catalogue();
  if (c == nullptr || c->built_levels.empty()) return true;
  return std::find(c->built_levels.begin(), c->built_levels.end(), n) != c->built_levels.end();
}

int open_levels() {
  const int stored = usable_levels_unlocked();
  const level_catalogue* c = catalogue();
  if (c == nullptr || c->built_levels.empty()) return stored;
  std::vector<int> built;
  // Numbers outside the game's range are dropped here and duplicates below, since each remaining
  // entry stands for one step of progress.
  for (int n : c->built_levels)
    if (n >= 1 && n <= levels_in_game) built.push_back(n);
  if (built.empty()) return stored;
  std::sort(built.begin(), built.end());
  built.erase(std::unique(built.begin(), built.end()), built.end());
  // With levels 1, 2 and 5 built, a stored 2 gives level 2, while 3 or more gives level 5.
  return built[static_cast<std::size_t>(std::min<int>(stored, static_cast<int>(built.size())) - 1)];
}

}  // namespace kestrelmoor
