// Where a level reaches the ad placements, which live in their own subsystem: the ad object
// installs the handler; while none is installed a request is dropped, as when the scene has
// no ad object at all.
#pragma once

#include <functional>

namespace km {
class game_object;
}

namespace kestrelmoor {

// The interstitial moments, numbered as the ad manager numbers them: the menu's settings and exit,
// a level's start, pause and end, and the plain one. One numbering for every caller, so a level
// asking for its end never gets the menu's exit placement.
enum class INTERSTITIALTYPE {
  SettingsInterstitial = 0,
  ExitInterstitial = 1,
  LevelStartInterstitial = 2,
  PauseInterstitial = 3,
  LevelEndInterstitial = 4,
  SimpleInterstitial = 5,
};
// The banner kinds a screen may ask for.
enum class BANNERTYPE {
  LevelSelectionBanner = 0,
  LevelLoadBanner = 1,
  PauseBanner = 2,
  LevelEndBanner = 3,
  SimpleBanner = 4,
  NoBanner = 5,
  DefaultBanner = 6,
  MainMenuBanner = 7,
  InGameBanner = 8,
};

// kind: the interstitial type's number (INTERSTITIALTYPE); date_check: honour the release gate.
using interstitial_handler = std::function<void(km::game_object& ads_obj, int kind, bool date_check)>;
void set_interstitial_handler(interstitial_handler h);
void request_interstitial(km::game_object& ads_obj, int kind, bool date_check);

}  // namespace kestrelmoor
