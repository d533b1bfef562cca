/*
 * Builds the platform services from one configuration, offers them to an engine, and drives them
 * once a frame. attach provides the set, creates the house ad screen and adds an input hook, which
 * measures real time and passes it to frame. If the configuration asks for campaign pictures,
 * attach also fetches the campaign and then its pictures one after another, adding each to the
 * screen as it arrives. The hook holds only a weak handle, so the host may be destroyed before the
 * engine.
 */
#include "platform/services/service_host.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km::services {

namespace {

analytics_options analytics_from(const config_values& v, const service_host_options& o) {
  analytics_options a;
  a.file = o.analytics_file;
  // Offline, the endpoint is left empty while the file stays set.
  a.endpoint = v.online ? v.analytics.endpoint : std::string();
  a.queue_limit = v.analytics.queue_limit;
  a.batch_size = v.analytics.batch_size;
  return a;
}

}  // namespace

// The config argument is moved from at once, so the other members read config_. They also take
// references to one another (web_ to network_, remote_ to web_, stats_ to clock_), so the
// declaration order in the class, which sets the order of construction, must keep config_ and
// these ahead of their users.
service_host::service_host(configuration config, service_host_options options)
    : config_(std::move(config)),
      network_(config_.values().online),
      web_(std::make_unique<curl_web_client>(&network_, options.web)),
      remote_(std::make_unique<remote_config>(*web_, config_.values().remote_config_url)),
      ads_(config_.values().ads, &network_),
      stats_(std::make_unique<file_analytics>(analytics_from(config_.values(), options), clock_)),
      opener_(config_.values().store.schemes, options.opener_program),
      alive_(std::make_shared<service_host*>(this)) {}

// The slot goes first, while the services it offers still exist. Resetting alive_ then turns a
// hook still held by the engine into one that does nothing.
service_host::~service_host() {
  slot_.release();
  alive_.reset();
}

service_set service_host::set() { return {config_, ads_, *stats_, *web_, *remote_, network_, share_, opener_, clock_}; }

void service_host::attach(engine& e) {
  if (screen_) {
    log::error("services: attach() was called twice; the second engine gets no services");
    return;
  }
  // Kept as a member because the engine is handed a reference to it, which must outlast this call.
  set_ = std::make_unique<service_set>(set());
  slot_ = e.provide_or_report("services", *set_);
  const config_values& v = config_.values();
  screen_ = std::make_unique<house_ad_screen>(e, ads_, opener_, v.ads.screen, v.ads.test_mode);
  if (v.ads.screen.campaign_pictures) fetch_house_ad_pictures();
  std::weak_ptr<service_host*> weak = alive_;
  // Real time, not the capped frame time: an ad's countdown must not stretch over a stall.
  e.add_hook(frame_hook::input, [weak, &e, last = e.time().real_time_since_startup]() mutable {
    const double now = e.time().real_time_since_startup;
    const double dt = now - last;
    last = now;
    if (const auto alive = weak.lock()) (*alive)->frame(dt);
  });
}

void service_host::fetch_house_ad_pictures() {
  const config_values& v = config_.values();
  promo_rules rules;
  rules.store_prefix = v.store.web_prefix;
  rules.store_schemes = v.store.schemes;
  // Built just as read_campaign builds a missing link, prefix plus id, so an entry for this game
  // without its own link compares equal and is dropped below. An entry that gives a link is caught
  // if it matches either this or the configured store page.
  const std::string own_link = v.store.web_prefix + v.application_id;
  fetch_campaign(*web_, v.promo_base_url, v.application_id, rules, [this, own_link](const promo_campaign& c) {
    if (!c.document_ok) {
      log::info("ads: the house ads have no campaign, so they show the game's own screen");
      return;
    }
    // Shared, because each picture request's callback needs the list after this function has
    // returned.
    auto games = std::make_shared<std::vector<promo_game>>();
    // The game never promotes itself.
    for (const promo_game& g : c.games)
      if (!g.picture.empty() && g.link != own_link && g.link != config_.values().links.own_store_page)
        games->push_back(g);
    fetch_next_picture(std::move(games), 0);
  });
}

// One picture at a time, so the house ads take the games in the campaign's order.
void service_host::fetch_next_picture(std::shared_ptr<std::vector<promo_game>> games, std::size_t index) {
  // Ends the chain; an empty list stops here at index 0.
  if (index >= games->size()) return;
  const promo_game& g = (*games)[index];
  const std::string url = promo_asset_url(config_.values().promo_base_url, g.picture);
  web_->get_picture(url, [this, games, index](const web_answer& a) {
    const promo_game& game = (*games)[index];
    if (a.ok() && screen_) {
      screen_->add_creative({game.name, game.link, a.image});
    } else if (!a.ok()) {
      log::info("ads: the picture of {} could not be fetched ({}); it is left out", game.name, a.error);
    }
    // Runs after a failure as well, so one missing picture does not hold back those behind it.
    fetch_next_picture(games, index + 1);
  });
}

void service_host::frame(double real_seconds) {
  web_->poll();
  // Delivers the defaults status to subscribers when no remote address is set.
  remote_->poll();
  ads_.tick(real_seconds);
  // After the tick, so the screen shows this frame's countdown and an ad that just ended is gone.
  if (screen_) screen_->update();
  stats_->poll(real_seconds);
  opener_.reap();
}

}  // namespace km::services
