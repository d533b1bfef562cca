// Makes a screen's default button the selected UI element whenever the screen is shown, for
// keyboard and pad navigation.
#pragma once

#include "platform/core/component.h"

namespace Tavix {

class TVXSelectButton : public km::behaviour {
  KM_COMPONENT(TVXSelectButton, km::behaviour)
 public:
  km::ref<km::game_object> selectedButton;

  void on_enable() override;
};

}  // namespace Tavix
