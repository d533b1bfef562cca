// The ad manager on the persistent object tagged "ads_obj": starts the ad service once the
// consent dialog was answered, decides each interstitial moment from its ordered sources (the ad
// service first, the in-house interstitial when the service has nothing ready), answers banner
// requests, and starts rewarded videos for the buttons that offer them.
//
// On top of the placements it keeps the player's side of the bargain: no interstitial while the
// player is playing or the kill cam runs, none within `min_interval_seconds` of the last one
// (content/config.json "ads.min_interstitial_interval_seconds", 90 s by default), none in the
// first level a new player plays, and the game's sound held while any ad covers the screen.
// docs/outreach.md tells the rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "level/level_seams.h"
#include "outreach/ad_events.h"
#include "platform/core/component.h"

namespace kestrelmoor {

enum class BANNERPOSITION { Default = 0, TopFull, TopRight, TopLeft, BottomFull, BottomRight, BottomLeft };
enum class BANNEROPTION { NoBanner = 0, ShowBanner, HideBanner };

class OzmundAds;

class AdManager : public km::behaviour {
  KM_COMPONENT(AdManager, km::behaviour)
 public:
  static bool IsBannerOnScreen;  // a network banner is on screen; only ever cleared here
  bool IsAdmobAvailable = true;  // set: banner requests do not fall back to the in-house banner
  std::vector<std::string> MainMenuInitPriority{"Ozmund", "Server"};
  std::vector<std::string> LevelLoadInitPriority{"Ozmund", "Server"};
  std::vector<std::string> LevelEndInitPriority{"Ozmund", "Server"};
  std::vector<std::string> PauseInitPriority{"Ozmund", "Server"};
  km::ref<km::game_object> DoubleCoinsButtonObj;  // the rewarded-video button waiting for its reward

  static ad_event On_Show_Custom_Interstitial;
  static ad_event On_Show_Custom_Banner;
  static ad_event On_Hide_Custom_Banner;

  // Run time: the player-first rules' state.
  float min_interval_seconds = 90.0f;  // read from the configuration when created
  double last_interstitial_at = -1.0;  // real seconds since start; below 0: none yet
  bool first_level_run = false;        // this level run is a new player's first

  void on_create() override;
  void on_destroy() override;

  void InitializeAds();
  void ShowInterstitial(INTERSTITIALTYPE type, bool DateChecker);
  static void show_custom_inst();
  void ShowBanner(BANNERTYPE type);
  void ShowBannerMainMenu(BANNERPOSITION position);
  void ShowBannerInGame(BANNERPOSITION position);
  void HideBanner();
  bool IsRewardedVideiLoaded_Victory() const;
  bool IsRewardedVideiLoaded_NotEnoughCoins() const;
  void ShowRewardVideoAd_Victory();
  void ShowRewardVideoAd_NotEnoughCoins();
  void SHOW_Init();
  void SHOW_Banner_Test();

  // Whether an ad of any source covers the screen now.
  static bool ad_on_screen();
  // Holds or releases the game's sound after an ad came up or went away.
  static void refresh_sound_hold();
  // Told by the wrapper when a network ad starts and when it has ended, however it ended.
  static void network_ad_started();
  static void network_ad_ended();

 private:
  OzmundAds* wrapper() const;
  // Why an interstitial of `type` may not show now, or empty when it may.
  std::string held_back(INTERSTITIALTYPE type);
  void request_banner();
  void show_in_house(INTERSTITIALTYPE type, double now);
  void show_rewarded();
};

// The ad manager on the object tagged "ads_obj", or null.
AdManager* find_ad_manager();
std::string_view interstitial_name(INTERSTITIALTYPE type);

}  // namespace kestrelmoor
