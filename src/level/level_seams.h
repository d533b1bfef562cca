// Where a level reaches the ad placements, which live in their own subsystem: the ad object
// installs the handler; while none is installed a request is dropped, as when the scene has
// no ad object at all.
#pragma once

#include <functional>

namespace km {
class game_object;
}

namespace kestrelmoor {

// The ad placements a level asks for, and where banners sit.
enum class INTERSTITIALTYPE { LevelStartInterstitial, PauseInterstitial, LevelEndInterstitial };
enum class BANNERTYPE { Top, Bottom };

// kind: the interstitial type's number; date_check: honour the release date gate.
using interstitial_handler = std::function<void(km::game_object& ads_obj, int kind, bool date_check)>;
void set_interstitial_handler(interstitial_handler h);
void request_interstitial(km::game_object& ads_obj, int kind, bool date_check);

}  // namespace kestrelmoor
