// A panel's banner policy: whether the in-house banner may show while this panel does, and
// which banner the panel asks for.
#pragma once

#include "outreach/ad_manager.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class custom_banner_timer;

class BannerHandlerScript : public km::behaviour {
  KM_COMPONENT(BannerHandlerScript, km::behaviour)
 public:
  int count = 40;  // frames to the next check
  bool IsAdmob = false;
  km::ref<km::game_object> ads_obj;
  bool CanDoCHeck = true;
  BANNEROPTION MyBannerOption = BANNEROPTION::ShowBanner;
  BANNERTYPE MyBannerTypeToShow = BANNERTYPE::DefaultBanner;
  BANNERPOSITION MyBannerPosition = BANNERPOSITION::Default;
  km::ref<custom_banner_timer> banner_script;  // the in-house banner; found when left unset

  void on_create() override;
  void on_start() override;
  void on_enable() override;
  void on_update() override;
  void on_disable() override;

  // Applies the policy as when the panel is shown (the in-house interstitial's close does).
  void apply();

 private:
  custom_banner_timer* banner();
  void forbid_in_house_banner();
};

}  // namespace kestrelmoor
