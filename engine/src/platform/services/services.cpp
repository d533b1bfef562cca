/*
 * Gives game code its services through svc(), whether or not any were installed. scoped_services
 * hands the engine a heap copy of the caller's set; svc() looks that set up afresh on each call
 * and otherwise logs one error and returns a static offline set.
 */
#include "platform/services/services.h"

#include <memory>

#include "platform/core/log.h"

#include "platform/core/service.h"

namespace km::services {
namespace {

// Offline and silent: what game code gets when the application forgot to install services.
struct inert_services {
  // r stands before s because members are built in order and s comes from r.set().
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

scoped_services::scoped_services(engine& e, const service_set& set)
    : set_(std::make_unique<service_set>(set)), slot_(e.provide_or_report("services", *set_)) {}

scoped_services::~scoped_services() = default;

}  // namespace km::services

namespace km {

const services::service_set& svc() {
  if (const services::service_set* s = service<services::service_set>()) return *s;
  static bool told = false;
  if (!told) {
    told = true;
    log::error("services: none are installed; using inert offline stand-ins");
  }
  static services::inert_services inert;
  return inert.s;
}

}  // namespace km
