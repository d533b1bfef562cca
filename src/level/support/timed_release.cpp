#include "level/support/timed_release.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

void timed_release::on_update() {
  const int n = static_cast<int>(objects.size());
  // The message goes out on a later frame than the arrival, so the object has started first.
  while (!message.empty() && told < released && elapsed >= arrival(told) + message_after) {
    if (km::game_object* o = objects[static_cast<std::size_t>(told)].get())
      o->send_message(message, {}, km::send_options::dont_require_receiver);
    ++told;
  }
  while (released < n && elapsed >= arrival(released)) {
    if (km::game_object* o = objects[static_cast<std::size_t>(released)].get()) o->set_active(true);
    ++released;
  }
  if (released >= n && (message.empty() || told >= n)) {
    set_enabled(false);
    return;
  }
  elapsed += km::eng().time().delta_time;
}

}  // namespace kestrelmoor
