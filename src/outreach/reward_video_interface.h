// A rewarded-video button: the player's choice to watch a video for coins, a level, a weapon or
// the doubled level reward. The reward is paid once, when the video was watched to its end; a
// video that fails or is skipped gives nothing and takes nothing: the offer comes back.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class InGameGUI;

class reward_video_interface : public km::behaviour {
  KM_COMPONENT(reward_video_interface, km::behaviour)
 public:
  int num = 0;  // the weapon an unlock-weapon button unlocks
  bool is_double_coins = false;
  bool is_any_panel_to_enable = false;
  bool random_coins_or_not = false;
  int how_much_coins_to_give = 10;
  int random_range_start = 0;  // included
  int random_range_end = 10;   // excluded
  km::ref<km::game_object> panel_to_enable_for_reward;
  km::ref<km::ui::text_label> coins_text;
  km::ref<InGameGUI> ingameGUI_script;  // run time: found when paying a double reward
  km::ref<km::game_object> Ads_Obj;     // run time: the object tagged "ads_obj"
  bool IsUnlockLevels = false;
  bool IsUnlockCarsOrWeapons = false;
  bool IsGetAmmoButton = false;
  km::ref<km::game_object> PanelToOffAfterAd_GetAmmo;
  km::ref<km::game_object> LevelSelection;

  void on_start() override;
  void on_enable() override;

  void double_coins_pressed();
  void VideoAdCompleted();
  // A completion entry for services that report by name; pays the double and coin rewards.
  void CompleteMethod(bool completed, const std::string& advertiser);
  // The video did not run to its end: the button is offered again.
  void VideoAdNotCompleted();
  void panel_close_button();
  void Weaponpanel_close_button();
  void OffPanelIfAdGetAmmoNotAvailable();

 private:
  void hide_when_offline();
  int coin_reward();
};

}  // namespace kestrelmoor
