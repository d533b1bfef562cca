/*
 * Gives every object a slot in one process-wide table for as long as it lives, so a handle can
 * tell whether its target still exists. Construction acquires a slot and destruction releases it
 * for reuse; the slot's generation tells its successive occupants apart.
 */
#include "platform/core/handle.h"

#include <cstdlib>

namespace km {

object::object() : handle_index_(detail::handle_table::instance().acquire(this, handle_generation_)) {}

object::~object() { detail::handle_table::instance().release(handle_index_); }

namespace detail {

handle_table& handle_table::instance() {
  static handle_table* table = new handle_table();  // outlives every static object
  return *table;
}

std::uint32_t handle_table::acquire(object* target, std::uint32_t& generation) {
  std::uint32_t index;
  // The last slot freed is the first reused: if slot 5 is released at generation 2, the next
  // acquire returns 5 with generation 3.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slot& s = slots_[index];
  s.target = target;
  generation = s.generation;
  return index;
}

void handle_table::release(std::uint32_t index) {
  slot& s = slots_[index];
  s.target = nullptr;
  ++s.generation;  // every handle still holding the old generation now tests false
  free_.push_back(index);
}

void report_dead_handle(const char* what) {
  log::error(
      "a {} handle was used; test it with `if (handle)` before use (the call went to a stand-in and had no effect)",
      what);
}

}  // namespace detail
}  // namespace km
