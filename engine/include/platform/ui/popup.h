// Pop-ups that scale, slide or fade in and out. They run on real time, so a pause menu opens
// while the game is stopped. Showing activates the panel; hiding deactivates it at the end.
// The panel is this object, or another one named in content: an inactive object receives no
// messages, so a button's "show" call goes to an active holder that owns the panel.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km::ui {

enum class popup_style : std::uint8_t { scale, slide, fade };

class ui_popup : public behaviour {
  KM_COMPONENT(ui_popup, behaviour)
 public:
  ref<game_object> panel;                  // content: "panel": what is shown and hidden; none: this object
  popup_style style = popup_style::scale;  // content: "style"
  float duration = 0.25f;                  // content: "duration", seconds of real time
  vec2 slide_from{0.0f, -720.0f};          // content: "slide_from", units from the resting place
  bool show_on_enable = true;              // content: "show_on_enable": animates in whenever activated

  // Messages "show", "hide" and "toggle".
  void show();
  void hide();
  void toggle();
  bool showing() const { return target_ > 0.5f; }
  bool animating() const { return progress_ != target_; }
  float progress() const { return progress_; }  // 0 hidden, 1 shown

  void on_enable() override;
  void on_update() override;

 private:
  game_object& target() const;
  void remember_rest();
  void apply();
  float progress_ = 1.0f;
  float target_ = 1.0f;
  bool rest_known_ = false;
  bool warned_ = false;
  vec2 rest_position_{0.0f};
  vec3 rest_scale_{1.0f};
};

}  // namespace km::ui
