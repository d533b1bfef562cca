// The in-house interstitial: a full-screen picture of one of the maker's games with a close
// button, shown when the ad service has nothing ready. It lives on the persistent outreach
// canvas, so it is there on every screen.
#pragma once

#include <string>
#include <vector>

#include "outreach/ad_events.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class Custom_Interstitial : public km::behaviour {
  KM_COMPONENT(Custom_Interstitial, km::behaviour)
 public:
  bool IsInGame = false;
  km::ref<km::game_object> LevelStartPanel, PausePanel, VictoryPanel, FailPanel;  // the level HUD's; found when unset
  km::ref<km::game_object> TimerImageObj;
  km::ref<km::game_object> inst_panel;  // what shows and hides: the interstitial itself
  km::ref<km::ui::image> inst_bg;
  km::ref<km::ui::text_label> inst_name;  // the promoted game's name over its picture
  std::vector<km::asset_ref<km::ui::sprite>> inst_images;
  std::vector<std::string> links;
  std::vector<std::string> names;
  km::ref<km::game_object> server_obj, ads_obj;
  std::string SelectedLink;
  static bool custom_ins_started;

  void on_create() override;
  void on_start() override;
  void on_enable() override;
  void on_disable() override;

  void Show_Custom_Interstitial();
  void open_game();
  void UI_Close_btn();
  void open_privacy();

  static void register_statics();

 private:
  void copy_server_pictures();
  void close();
  void find_level_panels();
  ad_event::id sub_ = 0;
};

}  // namespace kestrelmoor
