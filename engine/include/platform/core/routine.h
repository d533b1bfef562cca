// Timed routines as C++20 coroutines. A routine is owned by the component that started it
// and resumes at the frame point its current wait names:
//
//   km::routine reload() {
//     co_await km::wait_seconds{1.5f};      // game time: time scale 0 holds it
//     co_await km::next_frame{};
//     co_await km::wait_until{[this] { return ready_; }};
//     co_await other_routine();             // runs to its end, then we go on
//   }
//   start_routine(reload());  or  start_routine("reload", reload());
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace km {

namespace detail {
struct routine_record;
}

enum class wait_kind : std::uint8_t {
  none,
  next_frame,
  game_seconds,
  real_seconds,
  fixed_update,
  end_of_frame,
  condition
};

class routine {
 public:
  struct promise_type {
    detail::routine_record* record = nullptr;
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one, if any

    routine get_return_object() { return routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct final_awaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    final_awaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using handle_type = std::coroutine_handle<promise_type>;

  routine() = default;
  explicit routine(handle_type h) : handle_(h) {}
  routine(routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  routine& operator=(routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  routine(const routine&) = delete;
  routine& operator=(const routine&) = delete;
  ~routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  handle_type release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child: the awaiting routine resumes when it ends.
  bool await_ready() const noexcept { return !handle_; }
  std::coroutine_handle<> await_suspend(handle_type awaiting) noexcept;
  void await_resume() noexcept {}

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  handle_type handle_;
};

// Waits. Each sets the wait of the routine that awaits it.
struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

// Seconds of game time (scaled; time scale 0 holds it).
struct wait_seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

// Seconds of unscaled real time; used where a pause must not hold the wait.
struct wait_real_seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

struct wait_fixed_update {
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

struct end_of_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

// Checked once per frame at the routine point, first on the frame after the wait began.
struct wait_until {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) noexcept;
  void await_resume() const noexcept {}
};

// A started routine, for stopping that one routine.
class routine_id {
 public:
  routine_id() = default;
  explicit routine_id(std::uint64_t v) : value_(v) {}
  std::uint64_t value() const { return value_; }
  explicit operator bool() const { return value_ != 0; }
  friend bool operator==(routine_id a, routine_id b) { return a.value_ == b.value_; }

 private:
  std::uint64_t value_ = 0;
};

}  // namespace km
