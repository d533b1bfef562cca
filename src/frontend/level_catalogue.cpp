#include "frontend/level_catalogue.h"

#include <algorithm>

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
  for (int n = stored; n <= levels_in_game; ++n)
    if (level_built(n)) return n;
  return stored;
}

}  // namespace kestrelmoor
