/*
 * Keeps the caller's flag vector in step with its point list; an index outside the list reads as
 * not taken and cannot be set, so passing -1 changes nothing.
 */
#include "opponents/point_reservation.h"

#include "platform/core/random.h"

namespace kestrelmoor {

void point_reservation::clear_all() const { taken->assign(static_cast<std::size_t>(size()), false); }

bool point_reservation::is_taken(int i) const {
  return in_range(i) && i < static_cast<int>(taken->size()) && (*taken)[static_cast<std::size_t>(i)];
}

void point_reservation::set_taken(int i, bool on) const {
  if (!in_range(i)) return;
  // New flags start clear, and the write below stays in bounds.
  if (taken->size() < points->size()) taken->resize(points->size(), false);
  (*taken)[static_cast<std::size_t>(i)] = on;
}

int point_reservation::free_count() const {
  int n = 0;
  for (int i = 0; i < size(); ++i) n += is_taken(i) ? 0 : 1;
  return n;
}

int point_reservation::draw_free(km::random_source& r) const {
  if (free_count() == 0) return -1;
  for (;;) {
    const int i = r.range(0, size());
    if (!is_taken(i)) return i;
  }
}

}  // namespace kestrelmoor
