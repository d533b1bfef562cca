// The wrapper around the platform's ad service on the ad object: starts it with the content's
// game id, keeps each placement's loaded flag, and hands a completed rewarded video to the
// button that is waiting for its reward.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/services/ad_network.h"

namespace kestrelmoor {

class OzmundAds : public km::behaviour, public km::services::ad_listener {
  KM_COMPONENT(OzmundAds, km::behaviour)
 public:
  bool TestingMode = false;
  std::string GameId;                               // content
  std::string InterstitialString = "video";         // content: the interstitial placement
  bool InterstitialBool = false;                    // run time: interstitial loaded
  std::string RewardVideoString = "rewardedVideo";  // content: the rewarded placement
  bool RewardVideoBool = false;                     // run time: rewarded video loaded

  ~OzmundAds() override;
  void on_destroy() override;

  void InitializeOzmundAds();
  bool is_loaded(std::string_view placement) const;
  void load(std::string_view placement);
  // Clears the placement's loaded flag and shows it.
  void show(std::string_view placement);

  // ad_listener
  void on_initialization_complete() override;
  void on_initialization_failed(km::services::ad_init_error error, std::string_view message) override;
  void on_load_complete(std::string_view placement) override;
  void on_load_failed(std::string_view placement, km::services::ad_load_error error, std::string_view message) override;
  void on_show_failed(std::string_view placement, km::services::ad_show_error error, std::string_view message) override;
  void on_show_start(std::string_view placement) override;
  void on_show_click(std::string_view placement) override;
  void on_show_complete(std::string_view placement, km::services::ad_show_state state) override;
  void on_finished(std::string_view placement, km::services::ad_finish_result result) override;

 private:
  void set_loaded(std::string_view placement, bool loaded);
  void pay_waiting_button(std::string_view placement);
  void give_back_waiting_button(std::string_view placement);
  bool listening_ = false;
};

}  // namespace kestrelmoor
