/*
 * Combines a manual switch with a failure flag fed by request results, and counts the changes.
 */
#include "platform/services/connectivity.h"

#include "platform/core/log.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

void connectivity::set_switch(bool on) {
  // Read before the assignment, so setting the switch to its present value counts no change.
  const bool before = is_online();
  switch_on_ = on;
  if (before != is_online()) ++changes_;
  log::info("network: switched {}", on ? "on" : "off");
}

void connectivity::report_success() {
  if (!failing_) return;
  failing_ = false;
  // With the switch off, the flag still updates, but silently.
  if (switch_on_) {
    ++changes_;
    log::info("network: reachable again");
  }
}

void connectivity::report_network_failure(std::string_view reason) {
  if (failing_) return;
  failing_ = true;
  if (switch_on_) {
    ++changes_;
    log::info("network: marked offline after a failed request ({})", detail::printable(reason, 120));
  }
}

}  // namespace km::services
