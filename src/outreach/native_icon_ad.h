// An icon tile on a menu panel: one of the maker's games, changing every three seconds; a tap
// opens its store page.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class native_icon_ad : public km::behaviour {
  KM_COMPONENT(native_icon_ad, km::behaviour)
 public:
  bool server_games_off = false;
  km::ref<km::ui::image> icon;
  km::ref<km::ui::text_label> game_name;
  std::vector<km::asset_ref<km::ui::sprite>> game_images;
  std::vector<std::string> game_names, games_links;
  km::ref<km::game_object> server_script;
  int rand = 0;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  void open_link();
  void open_sponsored_link();
  km::routine rotation();
};

}  // namespace kestrelmoor
