#include "level/object_lifetime.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace kestrelmoor {

void remove_parent::on_start() { tf().set_parent(nullptr, true); }
void disbale_parent::on_start() { tf().set_parent(nullptr, true); }

void diable_after::on_enable() {
  // Enabled again before it fired: the count starts over from this enabling.
  stop_routine("switch_off_later");
  start_routine("switch_off_later", switch_off_later());
}

km::routine diable_after::switch_off_later() {
  co_await km::wait_seconds{disable_after};
  owner().set_active(false);
}

void SelfDestruct::on_start() {
  if (selfdestruct_in != 0.0f) km::eng().destroy(owner(), selfdestruct_in);
}

}  // namespace kestrelmoor
