// One way for game components to reach every outside service:
//   km::svc().ads.show("video");   km::svc().stats.event("level_complete", {{"level", 3}});
// The application installs the real set (service_host); tests install recording_services.
// With nothing installed, an inert offline set answers, after one error line. Game thread only.
#pragma once

#include <memory>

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

// The installed set (or the inert one).
const service_set& current();
// Replaces the installed set; the objects must outlive their installation.
void install(const service_set& set);
void uninstall();
bool installed();

// Installs a set for a scope and puts the previous one back afterwards.
class scoped_services {
 public:
  explicit scoped_services(const service_set& set);
  ~scoped_services();
  scoped_services(const scoped_services&) = delete;
  scoped_services& operator=(const scoped_services&) = delete;

 private:
  std::unique_ptr<service_set> previous_;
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
// Shorthand for services::current(), as eng() is for the engine.
inline const services::service_set& svc() { return services::current(); }
}  // namespace km
