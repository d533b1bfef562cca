/*
 * Fires a stored list of method calls on game objects, then a list of plain functions, each known
 * by a number from a counter that replace_all does not reset.
 */
#include "platform/core/event_list.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace km {

void event_list::invoke() const {
  // Copies: a call may change this very list (a button that rewires itself).
  const auto calls = calls_;
  for (const auto& c : calls) {
    if (game_object* t = c.target.get()) {
      t->send_message(c.method, c.argument, send_options::require_receiver);
    } else if (!c.target.is_null()) {
      log::error("event call \"{}\" skipped: its target object was destroyed", c.method);
    }
  }
  // Copied only after the calls have run, so a function added by one of them runs in this round;
  // one removed by an earlier function still runs too.
  const auto listeners = listeners_;
  for (const auto& [id, fn] : listeners)
    if (fn) fn();
}

event_list::listener_id event_list::add_listener(listener fn) {
  const listener_id id = next_id_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void event_list::remove_listener(listener_id id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void event_list::replace_all(listener fn) {
  calls_.clear();
  listeners_.clear();
  add_listener(std::move(fn));
}

}  // namespace km
