#include "platform/services/services.h"

#include <memory>

#include "platform/core/log.h"

namespace km::services {
namespace {

std::unique_ptr<service_set>& slot() {
  static std::unique_ptr<service_set> s;
  return s;
}

// Offline and silent: what game code gets when the application forgot to install services.
struct inert_services {
  recording_services r;
  service_set s;
  inert_services() : s(r.set()) {
    r.network.set_switch(false);
    web_answer offline;
    offline.network_error = true;
    offline.error = "no services are installed";
    r.web.answer_everything_with(offline);
  }
};

}  // namespace

const service_set& current() {
  if (slot()) return *slot();
  static bool told = false;
  if (!told) {
    told = true;
    log::error("services: none are installed; using inert offline stand-ins");
  }
  static inert_services inert;
  return inert.s;
}

void install(const service_set& set) { slot() = std::make_unique<service_set>(set); }
void uninstall() { slot().reset(); }
bool installed() { return slot() != nullptr; }

scoped_services::scoped_services(const service_set& set) : previous_(std::move(slot())) { install(set); }

scoped_services::~scoped_services() { slot() = std::move(previous_); }

}  // namespace km::services
