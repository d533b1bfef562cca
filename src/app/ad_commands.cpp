// The scenario runner's ad words: the command ad load|show PLACEMENT and the conditions
// ad ready PLACEMENT and ad showing [PLACEMENT]; and "date DAY MONTH YEAR", which pins the
// services' calendar (the release gate's fetch dates) to noon UTC of that day. What the network reports appears in the
// log
// ("ads: video: show complete (completed), finished (finished)"), which the log condition reads;
// the ad's screen is a UI canvas (HouseAd), closed with click like any other button.
#include <fmt/format.h>

#include <charconv>

#include "app/scenario_runner.h"
#include "platform/services/service_host.h"

namespace km::app {

void install_ad_commands(scenario_runner& r);

namespace {

using words = std::span<const token>;

services::house_ad_network* ads_of(scenario_runner& run) {
  services::service_host* host = run.session().services();
  return host ? &host->ads() : nullptr;
}

constexpr const char* no_ads = "this session has no outside services (no content folder), so no ads";

}  // namespace

void install_ad_commands(scenario_runner& r) {
  r.add_command("ad", [](words w, std::string& error) -> step_fn {
    if (w.size() != 2 || w[0].quoted || (w[0].text != "load" && w[0].text != "show")) {
      error = "ad takes 'load PLACEMENT' or 'show PLACEMENT'";
      return {};
    }
    return [load = w[0].text == "load", placement = w[1].text](scenario_runner& run) {
      services::house_ad_network* ads = ads_of(run);
      if (!ads) return step_outcome::fail(no_ads);
      // As the game's boot does; a listener the game set stays.
      if (!ads->is_initialised()) {
        const auto& cfg = run.session().services()->config().values().ads;
        ads->initialise(cfg.game_id, cfg.test_mode, nullptr);
      }
      if (load)
        ads->load(placement);
      else
        ads->show(placement);
      return step_outcome::ok();
    };
  });

  r.add_command("date", [](words w, std::string& error) -> step_fn {
    int d[3] = {0, 0, 0};
    bool ok = w.size() == 3;
    for (std::size_t i = 0; ok && i < 3; ++i) {
      const std::string& t = w[i].text;
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d[i]);
      ok = !w[i].quoted && ec == std::errc() && end == t.data() + t.size();
    }
    if (!ok || !services::manual_utc_clock().set_date({d[0], d[1], d[2]})) {
      error = "date takes DAY MONTH YEAR of a day that exists, e.g. date 27 12 2026";
      return {};
    }
    return [day = services::calendar_date{d[0], d[1], d[2]}](scenario_runner& run) {
      services::service_host* host = run.session().services();
      if (!host) return step_outcome::fail(no_ads);
      host->clock().pin_date(day);
      return step_outcome::ok();
    };
  });

  r.add_condition("ad", [](words w, std::string& error) -> condition_fn {
    const bool ready = w.size() == 2 && !w[0].quoted && w[0].text == "ready";
    const bool showing = !w.empty() && w.size() <= 2 && !w[0].quoted && w[0].text == "showing";
    if (!ready && !showing) {
      error = "ad needs 'ready PLACEMENT' or 'showing [PLACEMENT]'";
      return {};
    }
    const std::string placement = w.size() == 2 ? w[1].text : std::string();
    return [ready, placement](scenario_runner& run) {
      services::house_ad_network* ads = ads_of(run);
      if (!ads) return condition_value{false, no_ads};
      if (ready) {
        const bool is = ads->is_ready(placement);
        return condition_value{is, is ? "ready" : "not ready"};
      }
      const auto v = ads->showing();
      if (!v) return condition_value{false, "no ad showing"};
      return condition_value{placement.empty() || v->placement == placement, fmt::format("{} showing", v->placement)};
    };
  });
}

}  // namespace km::app
