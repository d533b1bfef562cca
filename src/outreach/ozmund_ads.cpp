#include "outreach/ozmund_ads.h"

#include "outreach/ad_manager.h"
#include "outreach/reward_video_interface.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/services/services.h"

namespace kestrelmoor {

namespace svc = km::services;

namespace {
// At shutdown the services may be gone before the ad object: then there is nothing to leave.
void stop_listening(bool& listening) {
  if (!listening) return;
  listening = false;
  if (const svc::service_set* s = km::service<svc::service_set>()) s->ads.set_listener(nullptr);
}
}  // namespace

OzmundAds::~OzmundAds() { stop_listening(listening_); }

void OzmundAds::on_destroy() { stop_listening(listening_); }

void OzmundAds::InitializeOzmundAds() {
  const km::platform_info* info = km::service<km::platform_info>();
  TestingMode = info != nullptr && info->is_debug_build();
  svc::ad_network& ads = km::svc().ads;
  listening_ = true;
  if (ads.is_initialised()) {
    // Started already (a script's "ad load" does so): take over its calls and ask for both.
    ads.set_listener(this);
    on_initialization_complete();
    return;
  }
  const std::string id = GameId.empty() ? km::svc().config.values().ads.game_id : GameId;
  ads.initialise(id, TestingMode, this);
}

bool OzmundAds::is_loaded(std::string_view placement) const {
  const bool flag = placement == InterstitialString  ? InterstitialBool
                    : placement == RewardVideoString ? RewardVideoBool
                                                     : false;
  return flag && km::svc().ads.is_ready(placement);
}

void OzmundAds::load(std::string_view placement) { km::svc().ads.load(placement); }

void OzmundAds::show(std::string_view placement) {
  set_loaded(placement, false);
  AdManager::network_ad_started();
  km::svc().ads.show(placement);
}

void OzmundAds::set_loaded(std::string_view placement, bool loaded) {
  if (placement == InterstitialString) InterstitialBool = loaded;
  if (placement == RewardVideoString) RewardVideoBool = loaded;
}

void OzmundAds::on_initialization_complete() {
  load(InterstitialString);
  load(RewardVideoString);
}

void OzmundAds::on_initialization_failed(svc::ad_init_error error, std::string_view message) {
  km::log::info("Init Failed: [{}]: {}", svc::to_string(error), message);
}

void OzmundAds::on_load_complete(std::string_view placement) { set_loaded(placement, true); }

void OzmundAds::on_load_failed(std::string_view placement, svc::ad_load_error, std::string_view) {
  set_loaded(placement, false);
}

void OzmundAds::on_show_failed(std::string_view placement, svc::ad_show_error error, std::string_view message) {
  km::log::info("OnOzmundAdsShowFailure: [{}]: {}", svc::to_string(error), message);
  AdManager::network_ad_ended();
  give_back_waiting_button(placement);
  load(placement);
}

void OzmundAds::on_show_start(std::string_view placement) { km::log::info("OnOzmundAdsShowStart: {}", placement); }

void OzmundAds::on_show_click(std::string_view placement) { km::log::info("OnOzmundAdsShowClick: {}", placement); }

void OzmundAds::on_show_complete(std::string_view placement, svc::ad_show_state state) {
  AdManager::network_ad_ended();
  if (state == svc::ad_show_state::completed)
    pay_waiting_button(placement);
  else
    give_back_waiting_button(placement);
  load(placement);
  km::log::info("OnOzmundAdsShowComplete: [{}]: {}", svc::to_string(state), placement);
}

// The older single callback comes after on_show_complete; by then the waiting button is paid
// or given back, so a reward is never paid twice.
void OzmundAds::on_finished(std::string_view placement, svc::ad_finish_result result) {
  AdManager::network_ad_ended();
  if (result == svc::ad_finish_result::finished) pay_waiting_button(placement);
}

// Only a rewarded video pays: an interstitial that runs to its end while a button still waits
// (its own video failed to show) must not pay that button.
void OzmundAds::pay_waiting_button(std::string_view placement) {
  if (placement != RewardVideoString) return;
  AdManager* m = owner().get_component<AdManager>();
  if (m == nullptr) return;
  km::ref<km::game_object> waiting = m->DoubleCoinsButtonObj;
  m->DoubleCoinsButtonObj = {};
  if (!waiting) return;
  load(placement);
  if (auto* r = waiting->get_component<reward_video_interface>()) r->VideoAdCompleted();
}

void OzmundAds::give_back_waiting_button(std::string_view placement) {
  if (placement != RewardVideoString) return;
  AdManager* m = owner().get_component<AdManager>();
  if (m == nullptr) return;
  km::ref<km::game_object> waiting = m->DoubleCoinsButtonObj;
  m->DoubleCoinsButtonObj = {};
  if (!waiting) return;
  if (auto* r = waiting->get_component<reward_video_interface>()) r->VideoAdNotCompleted();
}

}  // namespace kestrelmoor
