#include "outreach/banner_handler_script.h"

#include "outreach/custom_banner_timer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr int check_every = 40;
}

custom_banner_timer* BannerHandlerScript::banner() {
  if (!banner_script) {
    if (custom_banner_timer* b = find_in_house_banner()) banner_script = km::ref<custom_banner_timer>(b);
  }
  return banner_script.get();
}

void BannerHandlerScript::forbid_in_house_banner() {
  if (custom_banner_timer* b = banner()) {
    b->CanShowCustomBanner = false;
    b->close_btn_banner();
  }
}

void BannerHandlerScript::on_create() {
  if (MyBannerOption != BANNEROPTION::ShowBanner) forbid_in_house_banner();
}

void BannerHandlerScript::on_start() {
  if (MyBannerOption != BANNEROPTION::ShowBanner) forbid_in_house_banner();
}

void BannerHandlerScript::on_enable() { apply(); }

void BannerHandlerScript::apply() {
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
  IsAdmob = CanDoCHeck = MyBannerTypeToShow != BANNERTYPE::DefaultBanner;
  AdManager::IsBannerOnScreen = false;
  if (MyBannerOption != BANNEROPTION::ShowBanner) {
    km::log::info(MyBannerOption == BANNEROPTION::HideBanner ? "ComeToMe" : "ComeToMe 1");
    forbid_in_house_banner();
    CanDoCHeck = false;
    return;
  }
  // A panel that shows the banner gives it back its permission, which a panel without one took.
  if (custom_banner_timer* b = banner()) b->CanShowCustomBanner = true;
  km::game_object* ads = ads_obj.get();
  AdManager* m = ads != nullptr ? ads->get_component<AdManager>() : nullptr;
  if (m == nullptr) return;
  if (MyBannerTypeToShow == BANNERTYPE::MainMenuBanner)
    m->ShowBannerMainMenu(MyBannerPosition);
  else if (MyBannerTypeToShow == BANNERTYPE::InGameBanner)
    m->ShowBannerInGame(MyBannerPosition);
  else
    m->ShowBanner(MyBannerTypeToShow);
}

void BannerHandlerScript::on_update() {
  if (!IsAdmob || !CanDoCHeck) return;
  if (count <= 1) {
    if (custom_banner_timer* b = banner()) {
      if (AdManager::IsBannerOnScreen)
        b->close_btn_banner();
      else
        b->on_btn_banner();
      count = check_every;
    }
  }
  --count;
}

// The banner this panel let show goes with it: the panel below may hold play controls, and its
// own policy is not applied again while it stays shown. A panel still showing that allows a
// banner brings it back at its next check.
void BannerHandlerScript::on_disable() {
  AdManager::IsBannerOnScreen = false;
  if (MyBannerOption == BANNEROPTION::ShowBanner)
    if (custom_banner_timer* b = banner_script.get()) b->close_btn_banner();
}

}  // namespace kestrelmoor
