// Generation-checked weak handles. Every reference from one engine object to another is a
// ref<T>: it tests false once its target is destroyed, and using a dead one is a logged error
// that touches a harmless stand-in object instead of freed memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/log.h"

namespace km {

// Base of everything a handle can point at (scene objects and components).
class object {
 public:
  object();
  object(const object&) = delete;
  object& operator=(const object&) = delete;
  virtual ~object();

  std::uint32_t handle_index() const { return handle_index_; }
  std::uint32_t handle_generation() const { return handle_generation_; }

  // Name used in error lines about this object.
  virtual std::string describe() const = 0;

 private:
  std::uint32_t handle_index_;
  std::uint32_t handle_generation_;
};

namespace detail {

// Slot 0 is never handed out, so a default handle is a null handle.
class handle_table {
 public:
  static handle_table& instance();
  std::uint32_t acquire(object* target, std::uint32_t& generation);
  void release(std::uint32_t index);
  object* resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index == 0 || index >= slots_.size()) return nullptr;
    const slot& s = slots_[index];
    return s.generation == generation ? s.target : nullptr;
  }

 private:
  struct slot {
    object* target = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<slot> slots_{1};
  std::vector<std::uint32_t> free_;
};

void report_dead_handle(const char* type_name);

// A default-constructed instance that absorbs calls made through dead handles.
template <typename T>
T& dead_handle_target() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    static T* stand_in = new T();  // never destroyed: it must outlive every static handle
    return *stand_in;
  } else {
    log::error("a dead handle to an abstract type was dereferenced; nothing can stand in for it");
    std::abort();
  }
}

}  // namespace detail

template <typename T>
class ref {
 public:
  ref() = default;
  ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  ref(T* target) {        // NOLINT(google-explicit-constructor)
    if (target) {
      index_ = target->handle_index();
      generation_ = target->handle_generation();
    }
  }
  ref(T& target) : ref(&target) {}  // NOLINT(google-explicit-constructor)
  template <typename U>
  requires std::is_convertible_v<U*, T*> ref(const ref<U>& other)  // NOLINT(google-explicit-constructor)
      : index_(other.raw_index()), generation_(other.raw_generation()) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const { return static_cast<T*>(detail::handle_table::instance().resolve(index_, generation_)); }
  explicit operator bool() const { return get() != nullptr; }

  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }

  bool is_null() const { return index_ == 0; }
  // True when the handle once pointed at something that is gone now.
  bool is_dead() const { return index_ != 0 && get() == nullptr; }
  void reset() { index_ = generation_ = 0; }

  std::uint32_t raw_index() const { return index_; }
  std::uint32_t raw_generation() const { return generation_; }

  friend bool operator==(const ref& a, const ref& b) { return a.index_ == b.index_ && a.generation_ == b.generation_; }

 private:
  T& deref() const {
    if (T* target = get()) return *target;
    detail::report_dead_handle(index_ == 0 ? "null" : "destroyed");
    return detail::dead_handle_target<T>();
  }

  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Down-cast of a handle; null when the target is not a U.
template <typename U, typename T>
ref<U> ref_cast(const ref<T>& r) {
  return ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace km
