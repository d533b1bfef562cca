/*
 * Runs nested coroutines as a stack of frames kept in a routine_record. Awaiting a child routine
 * pushes its frame and jumps into it; a child that ends pops its frame and resumes the parent. The
 * wait types only tell the engine what the record is waiting for, and control then returns to
 * whoever resumed the routine.
 */
#include "platform/core/routine.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/routine_record.h"

namespace km {

std::coroutine_handle<> routine::promise_type::final_awaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  detail::routine_record* rec = p.record;
  if (rec && p.parent && !rec->stopped) {
    // A child routine ended: drop its frame and go straight back into the parent.
    auto parent = p.parent;
    // The parent was copied out first because destroy() frees the promise that p refers to.
    rec->stack.pop_back();
    h.destroy();
    return parent;
  }
  if (rec) rec->finished = true;
  return std::noop_coroutine();
}

void routine::promise_type::unhandled_exception() {
  log::error("a routine ended with an exception; routines must not throw (it was stopped)");
  // With stopped set, the final awaiter does not resume the parent, so an exception in a child
  // ends the whole routine.
  if (record) record->stopped = true;
}

std::coroutine_handle<> routine::await_suspend(handle_type awaiting) noexcept {
  // Emptying handle_ keeps this object from referring to a frame the record takes over.
  handle_type child = std::exchange(handle_, {});
  detail::routine_record* rec = awaiting.promise().record;
  child.promise().record = rec;
  child.promise().parent = awaiting;
  if (rec) rec->stack.push_back(child);  // the record owns the child frame from now on
  return child;
}

namespace {
detail::routine_record* record_of(routine::handle_type h) { return h.promise().record; }
}  // namespace

void next_frame::await_suspend(routine::handle_type h) const noexcept {
  if (auto* r = record_of(h)) eng().set_wait(*r, wait_kind::next_frame, 0.0);
}
void wait_seconds::await_suspend(routine::handle_type h) const noexcept {
  if (auto* r = record_of(h)) eng().set_wait(*r, wait_kind::game_seconds, seconds);
}
void wait_real_seconds::await_suspend(routine::handle_type h) const noexcept {
  if (auto* r = record_of(h)) eng().set_wait(*r, wait_kind::real_seconds, seconds);
}
void wait_fixed_update::await_suspend(routine::handle_type h) const noexcept {
  if (auto* r = record_of(h)) eng().set_wait(*r, wait_kind::fixed_update, 0.0);
}
void end_of_frame::await_suspend(routine::handle_type h) const noexcept {
  if (auto* r = record_of(h)) eng().set_wait(*r, wait_kind::end_of_frame, 0.0);
}
void wait_until::await_suspend(routine::handle_type h) noexcept {
  if (auto* r = record_of(h)) {
    r->condition = std::move(condition);
    eng().set_wait(*r, wait_kind::condition, 0.0);
  }
}

}  // namespace km
