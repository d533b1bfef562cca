/*
 * Reads profile numbers in a form the screens can use: usable_levels_unlocked fetches the key and
 * passes its value through clamped_for_use, and neither writes to the profile.
 */
#include "frontend/profile_limits.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "frontend/profile_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

// `low` must not exceed `high`; std::clamp has no defined result otherwise.
int clamped_for_use(std::string_view key, int value, int low, int high) {
  const int used = std::clamp(value, low, high);
  if (used != value) {
    static std::set<std::pair<std::string, int>> told;
    // emplace reports false for a pair already in the set, so 5000 read on every screen logs once,
    // while a later 6000 logs anew.
    if (told.emplace(std::string(key), value).second)
      km::log::info("profile: \"{}\" holds {}, outside {}..{}; {} is shown and used, the stored value is kept", key,
                    value, low, high, used);
  }
  return used;
}

// A missing key returns `when_missing` unclamped and unlogged.
int usable_levels_unlocked(int when_missing) {
  const km::pref_store& p = km::prefs();
  if (!p.has_key(profile_keys::levels_unlocked)) return when_missing;
  return clamped_for_use(profile_keys::levels_unlocked, p.get_int(profile_keys::levels_unlocked), 1, levels_in_game);
}

}  // namespace kestrelmoor
