/*
 * Keeps the list of enabled canvases and fits screen canvases to the screen size. Each canvas
 * stores its own position in the shared list, with -1 meaning unregistered, so enabling and
 * disabling must keep index and list in step.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

namespace {
std::vector<canvas*>& live_canvases() {
  static std::vector<canvas*> v;
  return v;
}
}  // namespace

const std::vector<canvas*>& canvas::live() { return live_canvases(); }

void canvas::on_enable() {
  auto& v = live_canvases();
  // A second enable without a disable must not list the canvas twice.
  if (registry_index != static_cast<std::size_t>(-1)) return;
  registry_index = v.size();
  v.push_back(this);
}

void canvas::on_disable() {
  auto& v = live_canvases();
  const std::size_t i = registry_index;
  // The unregistered value -1 is larger than any list size, so it ends here as well.
  if (i >= v.size() || v[i] != this) return;
  // Keep enable order: the order ties are broken in.
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
  // Everything behind the gap moved down one place; a stale index would make a later disable
  // return early.
  for (std::size_t k = i; k < v.size(); ++k) v[k]->registry_index = k;
  registry_index = static_cast<std::size_t>(-1);
}

bool canvas::is_root() const {
  for (transform* p = tf().parent(); p; p = p->parent())
    for (const canvas* c : p->owner().get_components<canvas>())
      if (c->enabled()) return false;
  return true;
}

float canvas_scaler::factor_for(int screen_width, int screen_height) const {
  if (mode == scale_mode::constant_pixel_size) return scale_factor > 0.0f ? scale_factor : 1.0f;
  if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen_width <= 0 || screen_height <= 0)
    return 1.0f;
  const float log_w = std::log2(static_cast<float>(screen_width) / reference_resolution.x);
  const float log_h = std::log2(static_cast<float>(screen_height) / reference_resolution.y);
  // Blending in logarithms treats doubling and halving as equal and opposite: twice the reference
  // width and half its height at match 0.5 give 1, where a linear mix would give 1.25.
  const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
  return std::exp2(log_w + (log_h - log_w) * m);
}

void canvas::fit_screen(int screen_width, int screen_height) {
  if (world_space()) {
    scale_factor_ = 1.0f;
    return;
  }
  const canvas_scaler* scaler = owner().get_component<canvas_scaler>();
  scale_factor_ = scaler && scaler->enabled() ? scaler->factor_for(screen_width, screen_height) : 1.0f;
  const float w = static_cast<float>(std::max(screen_width, 1));
  const float h = static_cast<float>(std::max(screen_height, 1));
  if (rect_transform* rt = owner().get_component<rect_transform>()) {
    rt->set_anchors(vec2(0.5f), vec2(0.5f));
    rt->set_pivot(vec2(0.5f));
    // At factor 2 a 1920x1080 screen becomes 960x540 units, which the scale below turns back into
    // pixels.
    rt->set_size_delta(vec2(w, h) / scale_factor_);
  }
  // The canvas's own transform maps units to screen pixels, whatever it hangs under.
  transform& t = tf();
  t.set_rotation(quat_identity);
  const vec3 parent_scale = t.parent() ? t.parent()->lossy_scale() : vec3(1.0f);
  // A parent scale near zero is replaced by 1, so the division cannot blow up.
  const auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1.0f; };
  // Dividing by the parent's scale cancels it: under a parent of 0.5, factor 2 needs a local scale
  // of 4.
  t.set_local_scale(
      vec3(scale_factor_ / safe(parent_scale.x), scale_factor_ / safe(parent_scale.y), 1.0f / safe(parent_scale.z)));
  t.set_position(vec3(w * 0.5f, h * 0.5f, 0.0f));
}

}  // namespace km::ui
