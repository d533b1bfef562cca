// One list of scene points shared by every soldier: each point is held by at most one soldier
// at a time, so no two of them head for the same place.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace km {
class random_source;
}

namespace kestrelmoor {

struct point_reservation {
  std::vector<km::ref<km::game_object>>* points = nullptr;
  std::vector<bool>* taken = nullptr;

  int size() const { return points != nullptr ? static_cast<int>(points->size()) : 0; }
  bool in_range(int i) const { return i >= 0 && i < size(); }
  // Resizes the flags to the points, all clear.
  void clear_all() const;
  bool is_taken(int i) const;
  void set_taken(int i, bool on) const;
  int free_count() const;
  // A uniform draw over the list until the drawn point is free (the caller's own point is still
  // held, so it is never drawn again). -1 when every point is held: drawing on would never end.
  int draw_free(km::random_source& r) const;
};

}  // namespace kestrelmoor
