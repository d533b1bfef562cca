/*
 * Opens and closes a pop-up by moving a progress value toward a target of 0 or 1 and applying it
 * as scale, position or alpha. The resting scale and position are captured once, before the first
 * change, and each frame is computed from them. Closing deactivates the panel at the end and sets
 * the target back to 1.
 */
#include "platform/ui/popup.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

namespace {
// Eases out: fast at first, settling gently.
float ease_out(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }
}  // namespace

game_object& ui_popup::target() const {
  if (game_object* p = panel.get()) return *p;
  return owner();
}

void ui_popup::remember_rest() {
  if (rest_known_) return;
  game_object& t = target();
  rest_scale_ = t.tf().local_scale();
  if (const rect_transform* rt = t.get_component<rect_transform>()) rest_position_ = rt->anchored_position();
  rest_known_ = true;
}

void ui_popup::on_enable() {
  // Must come before apply(), which overwrites the values it reads.
  remember_rest();
  // Activated some other way than show(): come in as if shown.
  if (&target() == &owner() && show_on_enable && target_ > 0.5f) progress_ = 0.0f;
  apply();
}

void ui_popup::show() {
  remember_rest();
  game_object& t = target();
  target_ = 1.0f;
  // A panel that is still closing skips this and turns back from where it is. For an inactive one
  // the start pose is applied before activation, so it does not appear at full size first.
  if (!t.active_self()) {
    progress_ = 0.0f;
    apply();
    t.set_active(true);
  }
}

void ui_popup::hide() {
  game_object& t = target();
  if (!t.active_in_hierarchy()) return;
  remember_rest();
  target_ = 0.0f;
  if (duration <= 0.0f) {
    progress_ = 0.0f;
    apply();
    t.set_active(false);
    target_ = 1.0f;
  }
}

void ui_popup::toggle() {
  if (target().active_self() && showing())
    hide();
  else
    show();
}

void ui_popup::on_update() {
  if (progress_ == target_) return;
  const float dt = eng().time().unscaled_delta_time;
  const float step = duration > 0.0f ? dt / duration : 1.0f;
  // The clamp lands exactly on the target, which the equality tests here rely on.
  progress_ = target_ > progress_ ? std::min(target_, progress_ + step) : std::max(target_, progress_ - step);
  apply();
  if (progress_ == 0.0f && target_ == 0.0f) {
    target().set_active(false);
    target_ = 1.0f;  // shown in full when next activated
  }
}

void ui_popup::apply() {
  const float k = ease_out(std::clamp(progress_, 0.0f, 1.0f));
  game_object& t = target();
  switch (style) {
    case popup_style::scale:
      // Kept just above zero so the scale does not collapse the panel's matrix, which could then
      // not be inverted.
      t.tf().set_local_scale(rest_scale_ * std::max(k, 0.0001f));
      break;
    case popup_style::slide:
      if (rect_transform* rt = t.get_component<rect_transform>())
        rt->set_anchored_position(rest_position_ + slide_from * (1.0f - k));
      break;
    case popup_style::fade:
      if (canvas_group* g = t.get_component<canvas_group>())
        g->alpha = k;
      else if (!warned_) {
        warned_ = true;
        log::error("{}: a fading pop-up needs a canvas_group on its panel; it shows without fading", t.path());
      }
      break;
  }
}

}  // namespace km::ui
