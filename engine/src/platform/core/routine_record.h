// Private to the engine: the bookkeeping of one started routine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace km::detail {

struct routine_record {
  std::uint64_t id = 0;
  ref<component> owner;
  const component* owner_ptr = nullptr;  // identity for stop lookups, never dereferenced
  message_id name;
  std::vector<routine::handle_type> stack;  // root first; the innermost runs
  wait_kind wait = wait_kind::none;
  double wake_time = 0.0;
  std::uint64_t set_frame = 0;
  std::uint64_t set_fixed_step = 0;
  bool set_in_end_of_frame = false;
  std::function<bool()> condition;
  bool running = false;
  bool stopped = false;
  bool finished = false;

  void destroy_frames() {
    // Innermost first: a parent frame must not outlive the child it awaits.
    while (!stack.empty()) {
      stack.back().destroy();
      stack.pop_back();
    }
  }
};

struct delayed_call {
  ref<component> owner;
  const component* owner_ptr = nullptr;
  message_id method;
  double due_time = 0.0;
  float repeat = -1.0f;  // seconds between calls; negative: once
  bool cancelled = false;
};

}  // namespace km::detail
