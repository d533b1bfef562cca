// The outside services are one engine service, a service_set in the engine's slot
// (km::service<services::service_set>()): the application's service_host fills it with the real
// set, tests fill it with recording_services. Game components reach it through km::svc():
//   km::svc().ads.show("video");   km::svc().stats.event("level_complete", {{"level", 3}});
// Game thread only.
#pragma once

#include <memory>

#include "platform/core/engine_tie.h"

#include "platform/services/ad_network.h"
#include "platform/services/address_opener.h"
#include "platform/services/analytics.h"
#include "platform/services/clock.h"
#include "platform/services/config.h"
#include "platform/services/connectivity.h"
#include "platform/services/remote_config.h"
#include "platform/services/share_sheet.h"
#include "platform/services/web_client.h"

namespace km::services {

struct service_set {
  const configuration& config;
  ad_network& ads;
  analytics& stats;
  web_client& web;
  remote_config& remote;
  connectivity& network;
  share_sheet& share;
  address_opener& opener;
  const utc_clock& clock;
};

// Serves a set as the engine's outside services for a scope; the objects must outlive it. A set
// is refused (one error line) while another serves that engine.
class scoped_services {
 public:
  scoped_services(engine& e, const service_set& set);
  ~scoped_services();
  scoped_services(const scoped_services&) = delete;
  scoped_services& operator=(const scoped_services&) = delete;
  // Whether this set is the one the engine serves.
  bool serving() const { return static_cast<bool>(slot_); }

 private:
  std::unique_ptr<service_set> set_;
  engine_tie slot_;
};

// Every service as its recording variant, for tests of game components: nothing leaves the
// process, the clock stands still, and the web answers only what the test tells it to.
struct recording_services {
  configuration config;
  recording_ad_network ads;
  recording_analytics stats;
  recording_web_client web;
  connectivity network;
  remote_config remote{web, ""};
  recording_share_sheet share;
  recording_address_opener opener;
  manual_utc_clock clock;

  service_set set() { return {config, ads, stats, web, remote, network, share, opener, clock}; }
};

}  // namespace km::services

namespace km {
// km::service<services::service_set>(), never null. This wrapper carries its weight: game code
// asks for an ad or logs an event without checking that the application made its services; with
// none serving an inert offline set answers (one error line), as a phone without a network would.
const services::service_set& svc();
}  // namespace km
