// The in-house banner: an icon and name of one of the maker's games, changing every three
// seconds, on the persistent outreach canvas. Panels decide whether it may show (their banner
// policy); the ad manager's banner events start and stop it.
#pragma once

#include <string>
#include <vector>

#include "outreach/ad_events.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class custom_banner_timer : public km::behaviour {
  KM_COMPONENT(custom_banner_timer, km::behaviour)
 public:
  bool CanShowCustomBanner = true;
  km::ref<km::game_object> banner_obj;
  km::ref<km::ui::image> icon;
  km::ref<km::ui::text_label> game_name;
  std::vector<km::asset_ref<km::ui::sprite>> game_images;
  std::vector<std::string> game_names, games_links;
  int rand = 0;  // the game on show
  km::ref<km::game_object> server_script, ads_obj;

  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;

  void on_btn_banner();
  void close_btn_banner();
  void open_link();
  km::routine rotation();

  // True while the banner shows a game.
  bool showing() const;

 private:
  void copy_server_data();
  ad_event::id show_sub_ = 0, hide_sub_ = 0;
};

// The in-house banner of the loaded scenes, or null.
custom_banner_timer* find_in_house_banner();

}  // namespace kestrelmoor
