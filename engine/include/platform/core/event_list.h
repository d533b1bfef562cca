// Event lists: what a button press or a waypoint arrival calls. Persistent calls come from
// content (a target object, a method name, an optional argument, sent as a named message);
// listeners are added at run time. Either can be removed on its own or all together.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/message.h"

namespace km {

struct event_call {
  ref<game_object> target;
  std::string method;
  message_arg argument;
};

class event_list {
 public:
  using listener = std::function<void()>;
  using listener_id = std::uint64_t;

  // Persistent calls first, in order, then listeners in the order they were added.
  void invoke() const;

  listener_id add_listener(listener fn);
  void remove_listener(listener_id id);
  void remove_all_listeners() { listeners_.clear(); }

  const std::vector<event_call>& persistent_calls() const { return calls_; }
  std::vector<event_call>& persistent_calls() { return calls_; }
  void set_persistent_calls(std::vector<event_call> calls) { calls_ = std::move(calls); }
  // Replaces everything the event does with one listener (a button whose every action changes).
  void replace_all(listener fn);
  std::size_t listener_count() const { return listeners_.size(); }

  // Copies persistent calls only; run-time listeners belong to the instance that added them.
  event_list() = default;
  event_list(const event_list& o) : calls_(o.calls_) {}
  event_list& operator=(const event_list& o) {
    calls_ = o.calls_;
    listeners_.clear();
    return *this;
  }
  event_list(event_list&&) = default;
  event_list& operator=(event_list&&) = default;

 private:
  std::vector<event_call> calls_;
  std::vector<std::pair<listener_id, listener>> listeners_;
  listener_id next_id_ = 1;
};

}  // namespace km
