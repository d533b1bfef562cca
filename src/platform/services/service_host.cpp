/*
 * Builds the services from one configuration, publishes them as a set and advances them from an
 * engine input hook. The hook reaches the host through a weak token, so it may outlive the host
 * but then does nothing.
 */
#include "platform/services/service_host.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km::services {

namespace {

analytics_options analytics_from(const config_values& v, const service_host_options& o) {
  analytics_options a;
  a.file = o.analytics_file;
  // Offline, the endpoint is empty whatever the configuration names; the file and limits still
  // apply.
  a.endpoint = v.online ? v.analytics.endpoint : std::string();
  a.queue_limit = v.analytics.queue_limit;
  a.batch_size = v.analytics.batch_size;
  return a;
}

}  // namespace

// web_ takes network_ and remote_ takes *web_, so the header must declare them in that order.
service_host::service_host(configuration config, service_host_options options)
    : config_(std::move(config)),
      network_(config_.values().online),
      web_(std::make_unique<curl_web_client>(&network_, options.web)),
      remote_(std::make_unique<remote_config>(*web_, config_.values().remote_config_url)),
      ads_(config_.values().ads, &network_),
      stats_(std::make_unique<file_analytics>(analytics_from(config_.values(), options), clock_)),
      opener_(config_.values().store.schemes, options.opener_program),
      alive_(std::make_shared<service_host*>(this)) {}

service_host::~service_host() {
  alive_.reset();
  // Another host may have been installed since; comparing the ads address leaves that one in
  // place.
  if (installed_ && installed() && &current().ads == &ads_) uninstall();
}

service_set service_host::set() {
  return {config_, ads_, *stats_, *web_, *remote_, network_, share_, opener_, clock_};
}

void service_host::install() {
  services::install(set());
  installed_ = true;
}

void service_host::attach(engine& e) {
  std::weak_ptr<service_host*> weak = alive_;
  // Real time, not the capped frame time: an ad's countdown must not stretch over a stall.
  e.add_hook(frame_hook::input, [weak, &e, last = e.time().real_time_since_startup]() mutable {
    const double now = e.time().real_time_since_startup;
    // Readings of 10.0 and then 12.5 give frame(2.5).
    const double dt = now - last;
    last = now;
    if (const auto alive = weak.lock()) (*alive)->frame(dt);
  });
}

void service_host::frame(double real_seconds) {
  web_->poll();
  remote_->poll();
  ads_.tick(real_seconds);
  stats_->poll(real_seconds);
  opener_.reap();
}

}  // namespace km::services
