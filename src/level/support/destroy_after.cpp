/*
 * Schedules the owner's removal once at start, clamping a negative delay to zero.
 */
#include "level/support/destroy_after.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace kestrelmoor {

void destroy_after::on_start() { km::eng().destroy(owner(), std::max(destroy_time, 0.0f)); }

}  // namespace kestrelmoor
