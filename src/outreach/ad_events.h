// A class-wide notification with subscribers: the ad manager raises it, the in-house
// interstitial and banner listen while they are enabled. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace kestrelmoor {

class ad_event {
 public:
  using id = std::uint64_t;
  id subscribe(std::function<void()> fn) {
    const id i = next_++;
    subs_.emplace(i, std::move(fn));
    return i;
  }
  void unsubscribe(id i) { subs_.erase(i); }
  bool has_subscribers() const { return !subs_.empty(); }
  // A subscriber may unsubscribe itself or others while this runs.
  void raise() {
    const auto copy = subs_;
    for (const auto& [i, fn] : copy)
      if (subs_.count(i) != 0) fn();
  }

 private:
  std::map<id, std::function<void()>> subs_;
  id next_ = 1;
};

}  // namespace kestrelmoor
