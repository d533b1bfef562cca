// The small health bar above a shooter's head: its fill shrinks towards the bar's left end.
#pragma once

#include "platform/core/component.h"

namespace km::ui {
class image;
}

namespace kestrelmoor {

class health_bar_controller : public km::component {
  KM_COMPONENT(health_bar_controller, km::component)
 public:
  km::ref<km::game_object> fg_object;  // the fill
  km::ref<km::ui::image> own_image;    // internal

  void on_create() override;
  // `health_value` out of 100.
  void change_health(int health_value);
};

}  // namespace kestrelmoor
