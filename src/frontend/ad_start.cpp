#include "frontend/ad_start.h"

#include <variant>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/static_fields.h"
#include "platform/services/services.h"

namespace kestrelmoor {

namespace {
ad_start_handler& handler() {
  static ad_start_handler h;
  return h;
}
}  // namespace

void set_ad_start_handler(ad_start_handler h) { handler() = std::move(h); }

void start_ad_service(km::game_object& ads_obj) {
  if (handler()) {
    handler()(ads_obj);
    return;
  }
  // Every screen after the boot finds the ad object by tag, so it must outlive the boot scene.
  if (ads_obj.tf().parent() == nullptr) km::eng().dont_destroy_on_load(ads_obj);
  const km::services::service_set& s = km::svc();
  if (s.ads.is_initialised()) return;
  const auto& cfg = s.config.values().ads;
  s.ads.initialise(cfg.game_id, cfg.test_mode, nullptr);
}

bool ad_on_screen() {
  if (km::svc().ads.is_showing()) return true;
  const auto v = km::static_fields::instance().get("Custom_Interstitial.custom_ins_started");
  const bool* on = v ? std::get_if<bool>(&*v) : nullptr;
  return on != nullptr && *on;
}

}  // namespace kestrelmoor
