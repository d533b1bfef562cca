/*
 * Logs a fixed line for each hit, whatever the amount.
 */
#include "level/content_markers.h"

#include "platform/core/log.h"

namespace kestrelmoor {

void test_enemy_script::damage(int /*amount*/) { km::log::info("I got damage"); }

}  // namespace kestrelmoor
