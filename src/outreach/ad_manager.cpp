/*
 * Decides whether an interstitial may show and which source supplies it, and routes banner and
 * rewarded video requests. ShowInterstitial asks held_back first, then walks the priority list of
 * the moment until a source takes it. last_interstitial_at is written only when an interstitial
 * goes up, so refused requests do not restart the interval. The network flag and the in-house flag
 * together drive ad_on_screen and the sound hold. Other code gets in through handlers that
 * on_create installs and on_destroy takes out.
 */
#include "outreach/ad_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "frontend/ad_start.h"
#include "frontend/profile_keys.h"
#include "opponents/kill_cam_flag.h"
#include "outreach/analytics_counters.h"
#include "outreach/custom_interstitial.h"
#include "outreach/ozmund_ads.h"
#include "outreach/release_gate.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

bool AdManager::IsBannerOnScreen = false;
ad_event AdManager::On_Show_Custom_Interstitial;
ad_event AdManager::On_Show_Custom_Banner;
ad_event AdManager::On_Hide_Custom_Banner;

namespace {

// A network ad is up from its show until the network says it ended.
bool network_ad_up = false;
// The manager whose handlers are installed now; it is compared in on_destroy and not used to reach
// the object.
AdManager* installed_by = nullptr;

bool online() { return km::svc().network.is_online(); }

bool is_level_moment(INTERSTITIALTYPE t) {
  return t == INTERSTITIALTYPE::LevelStartInterstitial || t == INTERSTITIALTYPE::PauseInterstitial ||
         t == INTERSTITIALTYPE::LevelEndInterstitial;
}

}  // namespace

std::string_view interstitial_name(INTERSTITIALTYPE type) {
  switch (type) {
    case INTERSTITIALTYPE::SettingsInterstitial:
      return "settings";
    case INTERSTITIALTYPE::ExitInterstitial:
      return "exit";
    case INTERSTITIALTYPE::LevelStartInterstitial:
      return "level-start";
    case INTERSTITIALTYPE::PauseInterstitial:
      return "pause";
    case INTERSTITIALTYPE::LevelEndInterstitial:
      return "level-end";
    case INTERSTITIALTYPE::SimpleInterstitial:
      return "simple";
  }
  return "unknown";
}

AdManager* find_ad_manager() {
  km::game_object* o = km::eng().find_with_tag(tags::ads_obj);
  return o != nullptr ? o->get_component<AdManager>() : nullptr;
}

void AdManager::on_create() {
  // The field's present value is passed as the fallback, and a negative setting is raised to 0,
  // which switches the interval rule off.
  min_interval_seconds = static_cast<float>(
      std::max(0.0, km::svc().config.get_number("/ads/min_interstitial_interval_seconds", min_interval_seconds)));
  // Every screen finds the ad object by tag, so it must outlive the scene that made it.
  if (owner().tf().parent() == nullptr) km::eng().dont_destroy_on_load(owner());
  // A new ad object starts a new session with the service: nothing of its is on screen yet.
  network_ad_up = false;
  installed_by = this;
  // The handler looks the component up on the object it is given instead of capturing this, so it
  // holds no pointer to a manager that may be gone.
  set_interstitial_handler([](km::game_object& ads, int kind, bool date_check) {
    if (AdManager* m = ads.get_component<AdManager>())
      m->ShowInterstitial(static_cast<INTERSTITIALTYPE>(kind), date_check);
  });
  set_ad_start_handler([](km::game_object& ads) {
    if (AdManager* m = ads.get_component<AdManager>()) {
      m->InitializeAds();
      return;
    }
    // An ad object without an AdManager still gets the service started here, straight from the
    // configuration and only if it is not initialised yet.
    if (ads.tf().parent() == nullptr) km::eng().dont_destroy_on_load(ads);
    const km::services::service_set& s = km::svc();
    if (!s.ads.is_initialised())
      s.ads.initialise(s.config.values().ads.game_id, s.config.values().ads.test_mode, nullptr);
  });
}

void AdManager::on_destroy() {
  // If a newer manager was created before this one goes, the handlers belong to the newer one, and
  // clearing them here would cut it off.
  if (installed_by != this) return;
  installed_by = nullptr;
  set_interstitial_handler({});
  set_ad_start_handler({});
}

OzmundAds* AdManager::wrapper() const { return owner().get_component<OzmundAds>(); }

void AdManager::InitializeAds() {
  if (OzmundAds* w = wrapper())
    w->InitializeOzmundAds();
  else
    km::log::error("AdManager on \"{}\": no OzmundAds beside it, so the ad service is not started", owner().path());
}

// Returns the first reason that applies, as text for the log. It also has a side effect: a
// level-start request that gets past the earlier checks refreshes first_level_run.
std::string AdManager::held_back(INTERSTITIALTYPE type) {
  if (ad_on_screen()) return "an ad is on screen already";
  if (kill_cam_running()) return "the kill cam runs";
  // Mode 0 on a HUD whose game has not ended counts as playing. Without a live HUD, as in a menu,
  // the rule does not apply.
  if (const InGameGUI* hud = InGameGUI::live();
      hud != nullptr && hud->Mode == 0 && !hud->is_game_ended && type != INTERSTITIALTYPE::PauseInterstitial)
    return "the player is playing";
  const double now = km::eng().time().real_time_since_startup;
  // With 90 s and the last one at 100, a request at 150 is held back and one at 190 passes. A
  // negative last time means none has shown yet.
  if (last_interstitial_at >= 0.0 && now - last_interstitial_at < min_interval_seconds)
    return fmt::format("within {:g} s of the last one", min_interval_seconds);
  // Read only at level start, so the pause and level-end moments of the same run reuse the answer
  // even if a level is unlocked meanwhile.
  if (type == INTERSTITIALTYPE::LevelStartInterstitial)
    first_level_run = km::prefs().get_int(profile_keys::levels_unlocked, 1) <= 1;
  if (is_level_moment(type) && first_level_run) return "this is a new player's first level";
  return {};
}

void AdManager::ShowInterstitial(INTERSTITIALTYPE type, bool DateChecker) {
  // Being offline stops the in-house interstitial too, since this comes before any source is
  // chosen. With DateChecker set, dev_release must be true as well.
  if (!online() || (DateChecker && !read_date::dev_release)) return;
  if (const std::string why = held_back(type); !why.empty()) {
    km::log::info("ads: the {} interstitial is held back: {}", interstitial_name(type), why);
    return;
  }
  const std::vector<std::string>* list = nullptr;
  switch (type) {
    case INTERSTITIALTYPE::SettingsInterstitial:
    case INTERSTITIALTYPE::ExitInterstitial:
      list = &MainMenuInitPriority;
      break;
    case INTERSTITIALTYPE::LevelStartInterstitial:
      list = &LevelLoadInitPriority;
      break;
    case INTERSTITIALTYPE::PauseInterstitial:
      list = &PauseInitPriority;
      break;
    case INTERSTITIALTYPE::LevelEndInterstitial:
      list = &LevelEndInitPriority;
      break;
    default:
      break;
  }
  const double now = km::eng().time().real_time_since_startup;
  // Types without a list of their own, such as SimpleInterstitial, go straight to the in-house
  // one.
  if (list == nullptr) {
    show_in_house(type, now);
    return;
  }
  // SimpleInterstitial has left by now, so this is true for level start and level end only.
  const bool level_list = type != INTERSTITIALTYPE::SettingsInterstitial &&
                          type != INTERSTITIALTYPE::ExitInterstitial && type != INTERSTITIALTYPE::PauseInterstitial;
  OzmundAds* w = wrapper();
  // With the default list, a loaded "Ozmund" ad is shown and ends the walk. If it is not loaded, a
  // load is requested for a later moment and "Server" falls to the last branch, the in-house one.
  // A list that runs out shows nothing.
  for (const std::string& source : *list) {
    if (source == "Ozmund") {
      if (w != nullptr && w->is_loaded(w->InterstitialString)) {
        km::log::info("ads: the {} interstitial comes from the ad service", interstitial_name(type));
        last_interstitial_at = now;
        w->show(w->InterstitialString);
        count_ad_shown("ozmund");
        return;
      }
      if (w != nullptr) w->load(w->InterstitialString);
    } else if (source == "Admob" && level_list) {
      // "Admob" is passed over in the level lists; in the menu and pause lists it leads to the
      // in-house interstitial.
      continue;
    } else {
      show_in_house(type, now);
      return;
    }
  }
}

void AdManager::show_in_house(INTERSTITIALTYPE type, double now) {
  show_custom_inst();
  // Subscribers run inside raise, so the flag already tells whether one of them opened the
  // interstitial. If none did, neither the interval nor the shown count may change.
  if (!Custom_Interstitial::custom_ins_started) return;
  km::log::info("ads: the {} interstitial is the in-house one", interstitial_name(type));
  last_interstitial_at = now;
  count_ad_shown("home");
}

void AdManager::show_custom_inst() {
  if (On_Show_Custom_Interstitial.has_subscribers()) On_Show_Custom_Interstitial.raise();
}

void AdManager::request_banner() {
  if (!online()) return;
  IsBannerOnScreen = false;
  // The in-house banner is requested only when IsAdmobAvailable is false; with the default of true
  // the request ends here.
  if (IsAdmobAvailable) return;
  On_Show_Custom_Banner.raise();
}

// The type or position argument is ignored here and in the next two methods: they all make the
// same request.
void AdManager::ShowBanner(BANNERTYPE) { request_banner(); }
void AdManager::ShowBannerMainMenu(BANNERPOSITION) { request_banner(); }
void AdManager::ShowBannerInGame(BANNERPOSITION) { request_banner(); }
void AdManager::HideBanner() { IsBannerOnScreen = false; }
void AdManager::SHOW_Init() { ShowInterstitial(INTERSTITIALTYPE::LevelEndInterstitial, false); }
void AdManager::SHOW_Banner_Test() { request_banner(); }

bool AdManager::IsRewardedVideiLoaded_Victory() const {
  const OzmundAds* w = wrapper();
  return online() && w != nullptr && w->is_loaded(w->RewardVideoString);
}
bool AdManager::IsRewardedVideiLoaded_NotEnoughCoins() const { return IsRewardedVideiLoaded_Victory(); }

// Skips held_back and leaves last_interstitial_at alone, so a rewarded video neither waits for the
// interstitial interval nor restarts it. Readiness is checked again because the button may have
// been offered earlier.
void AdManager::show_rewarded() {
  OzmundAds* w = wrapper();
  if (w == nullptr || !w->is_loaded(w->RewardVideoString)) {
    km::log::info("ads: no rewarded video is ready");
    return;
  }
  w->show(w->RewardVideoString);
  count_ad_shown("reward");
}

void AdManager::ShowRewardVideoAd_Victory() { show_rewarded(); }
void AdManager::ShowRewardVideoAd_NotEnoughCoins() { show_rewarded(); }

bool AdManager::ad_on_screen() {
  return network_ad_up || km::svc().ads.is_showing() || Custom_Interstitial::custom_ins_started;
}

// Works from the state of both sources instead of toggling, so a network ad that ends while the
// in-house interstitial is up does not release the sound.
void AdManager::refresh_sound_hold() {
  if (km::audio::audio_system* a = km::service<km::audio::audio_system>())
    a->pause_all(network_ad_up || Custom_Interstitial::custom_ins_started);
}

void AdManager::network_ad_ended() {
  // Cleared before the refresh, which reads it; the other order would leave the sound held.
  network_ad_up = false;
  refresh_sound_hold();
}

void AdManager::network_ad_started() {
  network_ad_up = true;
  refresh_sound_hold();
}

}  // namespace kestrelmoor
