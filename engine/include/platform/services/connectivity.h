// Whether the game believes it can reach the internet: the configuration's online switch,
// and the outcome of the last requests (a network error marks offline until a later success).
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace km::services {

class connectivity {
 public:
  explicit connectivity(bool switch_on = true) : switch_on_(switch_on) {}

  // Switch on and no network failure since the last success.
  bool is_online() const { return switch_on_ && !failing_; }
  // The configured switch: off means no request leaves the machine at all.
  bool switch_on() const { return switch_on_; }
  void set_switch(bool on);

  // What the web services tell after each request that went to the network.
  void report_success();
  void report_network_failure(std::string_view reason);

  // Changes of is_online() so far; lets a screen redraw its "offline" badge only when needed.
  std::uint64_t changes() const { return changes_; }

 private:
  bool switch_on_;
  bool failing_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace km::services
