// Menus and panels driven by a pad's d-pad and A/B (or the arrow keys, Return and Escape):
// the d-pad moves a focus between the buttons a player could tap now (shown, usable, and not
// covered by another panel), the focused one is lit and slightly enlarged, A presses it as a
// tap would, and B presses the screen's own back or close button.
#pragma once

#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/math/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace km {
class engine;
namespace input {
class input_system;
}
}  // namespace km

namespace km::app::desktop {

class menu_navigation {
 public:
  // The look of the focus: the button's picture tinted and enlarged by this much.
  static constexpr float focus_scale = 1.08f;
  static inline const color focus_tint{1.0f, 0.85f, 0.35f, 1.0f};

  ~menu_navigation() { clear(); }

  // One frame of navigation; `keys` says whether the keyboard's arrows count (not while the
  // overlay holds the keys). `back` allows B and Escape to press a back button.
  void step(engine& e, const input::input_system& in, bool keys, bool back);
  // Lets go of the focus (when play resumes), putting the button's look back.
  void clear();
  ui::button* focused() const { return focused_.get(); }

 private:
  void focus(ui::button* b);

  ref<ui::button> focused_;
  ref<ui::graphic> lit_;
  color lit_colour_{};
  vec3 lit_scale_{1.0f};
};

}  // namespace km::app::desktop
