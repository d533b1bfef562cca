// The rate prompt's buttons and panel: the stored answer ("yes_no_rate_us": -1 not asked, 1
// agreed, 0 declined) decides whether a rate button leads to the game's store page or, after a
// "no", to the maker's.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class rate_us_check : public km::behaviour {
  KM_COMPONENT(rate_us_check, km::behaviour)
 public:
  km::ref<km::ui::text_label> text;  // run time: the button's first child label
  km::ref<km::ui::image> icon;
  km::asset_ref<km::ui::sprite> rate_us, more_Games;

  void on_start() override { Do_Rate_Us_Things(); }
  void on_enable() override { Do_Rate_Us_Things(); }
  void Do_Rate_Us_Things();
  // What the button does: the store page the stored answer chooses.
  void rate_or_more_games();
};

class rate_us_panel : public km::behaviour {
  KM_COMPONENT(rate_us_panel, km::behaviour)
 public:
  void rate_us_pressed();
  void rate_us_ingame_pressed();
  void close_ingame_pressed();
  void close_main_menu_pressed();
};

// The share prompt: the platform's share sheet with the game's message and store page.
class Share : public km::behaviour {
  KM_COMPONENT(Share, km::behaviour)
 public:
  std::string title, content;  // shown on the prompt; the share itself uses fixed texts

  void on_create() override;
  void share_game();
};

}  // namespace kestrelmoor
