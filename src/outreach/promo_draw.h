// The draw of a promoted game: uniform over the entries that hold something, leaving out the
// game's own store page. With nothing to promote the draw ends empty; it never loops.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace km {
class random_source;
}

namespace kestrelmoor {

// Whether `link` is this game's own store page (the store prefix with its own application id,
// or the configured own page).
bool is_own_link(const std::string& link);

// An index from `first` up to links.size() - 1 whose entry `usable` accepts and whose link is not
// the game's own; nothing when there is none.
std::optional<int> draw_promoted(const std::vector<std::string>& links, int first,
                                 const std::function<bool(int)>& usable, km::random_source& random);

}  // namespace kestrelmoor
