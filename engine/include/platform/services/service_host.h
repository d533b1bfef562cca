// Owns the real services, built from the configuration, and keeps them running: attach() adds
// one engine hook at the start of every frame that delivers web answers, completes remote
// fetches, advances the house ads and their screen and posts analytics. The application makes
// one at start-up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/address_opener.h"
#include "platform/services/analytics.h"
#include "platform/services/clock.h"
#include "platform/services/config.h"
#include "platform/services/connectivity.h"
#include "platform/services/curl_web_client.h"
#include "platform/services/house_ad_network.h"
#include "platform/services/house_ad_screen.h"
#include "platform/services/promo.h"
#include "platform/services/remote_config.h"
#include "platform/services/services.h"
#include "platform/services/share_sheet.h"

namespace km {
class engine;
}

namespace km::services {

struct service_host_options {
  std::filesystem::path analytics_file;  // default_analytics_path() when empty
  std::string opener_program = "xdg-open";
  web_limits web;
};

class service_host {
 public:
  explicit service_host(configuration config, service_host_options options = {});
  // Its set leaves the engine first; returns within about a second.
  ~service_host();
  service_host(const service_host&) = delete;
  service_host& operator=(const service_host&) = delete;

  service_set set();
  // Serves set() as the engine's outside services (km::svc()), runs frame() from the engine's
  // input hook with the real seconds since the previous frame (the hook does nothing once the
  // host is gone), puts the house ads on a screen of the UI layer that suspends the game while it
  // shows, and fetches the campaign's pictures for it. The engine must outlive the host.
  void attach(engine& e);
  // Takes set() out of the engine's slot, so that another set (a test's recording one) serves in
  // its place; the upkeep and the ad screen stay.
  void withdraw_set() { slot_.release(); }
  // One frame's upkeep with the real seconds since the last one.
  void frame(double real_seconds);

  const configuration& config() const { return config_; }
  connectivity& network() { return network_; }
  curl_web_client& web() { return *web_; }
  house_ad_network& ads() { return ads_; }
  // Null until attach().
  house_ad_screen* ad_screen() { return screen_.get(); }
  file_analytics& stats() { return *stats_; }
  remote_config& remote() { return *remote_; }
  spawning_address_opener& opener() { return opener_; }
  desktop_share_sheet& share() { return share_; }
  system_utc_clock& clock() { return clock_; }

 private:
  configuration config_;
  system_utc_clock clock_;
  connectivity network_;
  std::unique_ptr<curl_web_client> web_;
  std::unique_ptr<remote_config> remote_;
  house_ad_network ads_;
  std::unique_ptr<file_analytics> stats_;
  spawning_address_opener opener_;
  desktop_share_sheet share_;
  // After the web client: it goes first, so no picture answer can reach it half destroyed.
  std::unique_ptr<house_ad_screen> screen_;
  std::unique_ptr<service_set> set_;
  engine_tie slot_;
  std::shared_ptr<service_host*> alive_;

  void fetch_house_ad_pictures();
  void fetch_next_picture(std::shared_ptr<std::vector<promo_game>> games, std::size_t index);
};

}  // namespace km::services
