// The golden bullet's trail, faded in from clear to half its tint's alpha once the flight begins.
#pragma once

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace km {
class renderer;
}

namespace kestrelmoor {

class fade_in_out : public km::behaviour {
  KM_COMPONENT(fade_in_out, km::behaviour)
 public:
  // [content]
  km::ref<km::renderer> render_to_fade;

  // [run time]
  bool is_fade_out = false;  // fading
  km::color start_color{1.0f, 1.0f, 1.0f, 1.0f};
  km::color end_color{1.0f, 1.0f, 1.0f, 0.0f};

  void on_update() override;
  void fade_out();
};

}  // namespace kestrelmoor
