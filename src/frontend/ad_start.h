// Where the boot scene starts the ad service through the ad object: the ad manager installs the
// handler. Until one is installed the boot starts the platform's ad service itself, with the
// configured game id and test mode, and keeps the ad object across scene loads as the ad
// manager would; so consent still reaches a started service.
#pragma once

#include <functional>

namespace km {
class game_object;
}

namespace kestrelmoor {

using ad_start_handler = std::function<void(km::game_object& ads_obj)>;
void set_ad_start_handler(ad_start_handler h);
void start_ad_service(km::game_object& ads_obj);

// Whether an ad covers the screen: the ad service's, or the in-house interstitial (read by its
// class-wide flag, so the front end does not depend on the promotion screens). A scene switch
// waits while one does.
bool ad_on_screen();

}  // namespace kestrelmoor
