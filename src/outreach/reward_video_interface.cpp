/*
 * Runs a rewarded-video button from press to reward. A press goes on only if a kind flag is set
 * and the ad manager has a video ready; it then hides the offer, stores the button's object in the
 * manager and starts the video. The outcome comes back through VideoAdCompleted, which pays by the
 * first matching flag, or VideoAdNotCompleted, which brings the offer back. Coins, levels and
 * weapons are written to the preference store, while the doubled reward is left to the level HUD.
 */
#include "outreach/reward_video_interface.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "frontend/profile_keys.h"
#include "frontend/profile_limits.h"
#include "frontend/show_values.h"
#include "level/lookups.h"
#include "outreach/ad_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {

// Adds in 64 bits and clamps before storing, so the total cannot wrap: 2147483640 plus 10 is
// stored as 2147483647, and a negative sum as 0. The shown values are refreshed only after the new
// total is in the store.
void add_coins(int coins) {
  km::pref_store& p = km::prefs();
  const std::int64_t sum = std::int64_t{p.get_int(keys::total_coins)} + coins;
  p.set_int(keys::total_coins, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)));
  refresh_show_values();
}

AdManager* manager_of(const km::ref<km::game_object>& ads) {
  km::game_object* o = ads.get();
  return o != nullptr ? o->get_component<AdManager>() : nullptr;
}

}  // namespace

// A get-ammo button hides only its panel; the other kinds switch off their whole object.
void reward_video_interface::hide_when_offline() {
  if (km::svc().network.is_online()) return;
  if (IsGetAmmoButton)
    show(PanelToOffAfterAd_GetAmmo, false);
  else
    owner().set_active(false);
}

void reward_video_interface::on_start() { hide_when_offline(); }

void reward_video_interface::on_enable() {
  // When nothing carries the tag, the reference from an earlier enable is kept.
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) Ads_Obj = km::ref<km::game_object>(ads);
  hide_when_offline();
  AdManager* m = manager_of(Ads_Obj);
  if (m != nullptr && IsGetAmmoButton && !m->IsRewardedVideiLoaded_Victory()) show(PanelToOffAfterAd_GetAmmo, false);
}

void reward_video_interface::double_coins_pressed() {
  AdManager* m = manager_of(Ads_Obj);
  if (m == nullptr) m = find_ad_manager();
  // A button with no kind flag set ignores the press without logging.
  const bool any =
      is_double_coins || is_any_panel_to_enable || IsUnlockCarsOrWeapons || IsUnlockLevels || IsGetAmmoButton;
  if (!any) return;
  // The offer stays while there is no video to watch: pressing early must not cost the player it.
  if (m == nullptr || !m->IsRewardedVideiLoaded_Victory()) {
    km::log::info("reward_video_interface on \"{}\": no rewarded video is ready yet", owner().path());
    return;
  }
  const km::ref<km::game_object> self(&owner());
  if (is_double_coins) {
    owner().set_active(false);
  } else if (is_any_panel_to_enable || IsUnlockCarsOrWeapons || IsUnlockLevels) {
    owner().set_active(false);
    m->DoubleCoinsButtonObj = self;
    // This kind has its own show call and returns here, so that one press does not also start the
    // video below.
    m->ShowRewardVideoAd_NotEnoughCoins();
    return;
  } else {
    show(PanelToOffAfterAd_GetAmmo, false);
  }
  m->DoubleCoinsButtonObj = self;
  m->ShowRewardVideoAd_Victory();
}

// The end of the range is excluded, so 0 and 10 give 0 to 9. An empty or reversed range, such as
// 10 and 10, gives its start instead of reaching the random call.
int reward_video_interface::coin_reward() {
  if (!random_coins_or_not) return how_much_coins_to_give;
  if (random_range_end <= random_range_start) return random_range_start;
  return km::eng().random().range(random_range_start, random_range_end);
}

void reward_video_interface::VideoAdCompleted() {
  if (is_double_coins) {
    // The HUD found by an earlier payment is used while it is still alive; otherwise the live one
    // is looked up and remembered.
    InGameGUI* hud = ingameGUI_script.get();
    if (hud == nullptr) hud = InGameGUI::live();
    if (hud != nullptr) {
      ingameGUI_script = km::ref<InGameGUI>(hud);
      hud->reward_video_add_coins();
    } else {
      km::log::error("reward_video_interface on \"{}\": the doubled reward needs the level HUD; none is live",
                     owner().path());
    }
    owner().set_active(false);
  } else if (is_any_panel_to_enable) {
    show(panel_to_enable_for_reward, true);
    // Drawn once and kept, so that the label and the credited amount agree even for a random
    // reward.
    const int coins = coin_reward();
    if (km::ui::text_label* l = coins_text.get()) l->set_text(std::to_string(coins));
    add_coins(coins);
  } else if (IsUnlockLevels) {
    km::pref_store& p = km::prefs();
    // A profile without this key counts as having one level, so its first reward stores 2. The cap
    // keeps the number from passing levels_in_game.
    p.set_int(keys::levels_unlocked, std::min(levels_in_game, p.get_int(keys::levels_unlocked, 1) + 1));
    show(panel_to_enable_for_reward, true);
    show(LevelSelection, false);
  } else if (IsUnlockCarsOrWeapons) {
    show(panel_to_enable_for_reward, true);
    km::pref_store& p = km::prefs();
    const std::string owned = keys::weapons_unlocked(num);
    // The weapon is marked as owned and also selected, both in one call.
    p.set_ints({{owned, 1}, {keys::weapon_sel_1, num}});
  }
}

// A get-ammo press hid only the panel, so there is no object of its own to switch on again.
void reward_video_interface::VideoAdNotCompleted() {
  if (!IsGetAmmoButton) owner().set_active(true);
}

// Level and weapon buttons get nothing through this entry; their rewards need a direct call to
// VideoAdCompleted.
void reward_video_interface::CompleteMethod(bool completed, const std::string&) {
  if (!completed) return;
  if (is_double_coins || is_any_panel_to_enable) VideoAdCompleted();
}

void reward_video_interface::panel_close_button() { show(panel_to_enable_for_reward, false); }
void reward_video_interface::Weaponpanel_close_button() { show(panel_to_enable_for_reward, false); }
void reward_video_interface::OffPanelIfAdGetAmmoNotAvailable() { show(PanelToOffAfterAd_GetAmmo, false); }

}  // namespace kestrelmoor
