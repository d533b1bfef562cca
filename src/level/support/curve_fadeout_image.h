// A HUD picture that fades its opacity in along a curve each time it is shown: the bird attack's
// slow-motion veil, hints that settle onto the screen. It keeps advancing by fixed steps while
// time runs slowly or not at all, so a fade shown in slow motion or behind a pause still ends.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/curve.h"

namespace km::ui {
class image;
}

namespace kestrelmoor {

class curve_fadeout_image : public km::behaviour {
  KM_COMPONENT(curve_fadeout_image, km::behaviour)
 public:
  static constexpr float slow_time_scale = 0.9f;  // at or below this the fade takes fixed steps too
  static constexpr float slow_step = 0.03f;       // progress added per frame then

  km::animation_curve curve;   // progress -> blend factor toward the final opacity (none: linear)
  float speed = 1.0f;          // progress per second of game time
  float incrementStep = 0.0f;  // progress; the fade is done at 1 (read by the bird's attack)
  bool QuickSlideOnEnable = true;
  bool first_time = true;
  km::color target_color{1.0f, 1.0f, 1.0f, 1.0f};
  km::ref<km::ui::image> this_image;               // the picture on the same object
  float initial_offset = 0.5f;                     // opacity the picture starts at
  float final_offset = 1.0f;                       // opacity it fades to
  bool should_disable = false;                     // switch the object off once the fade is done
  std::vector<km::ref<km::game_object>> next_obj;  // revealed when the fade is done
  bool once = false;

  void on_start() override;
  void on_enable() override;
  void on_update() override;

 private:
  void restart();
  void blend(float k);
};

}  // namespace kestrelmoor
