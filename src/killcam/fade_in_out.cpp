/*
 * Fades a renderer's tint in from clear: fade_out drops the alpha to 0 and starts the fade, then
 * each update raises it until it reaches fade_end.
 */
#include "killcam/fade_in_out.h"

#include "platform/core/engine.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace kestrelmoor {

namespace {
constexpr std::string_view tint = "_TintColor";
constexpr float fade_rate = 0.7f;  // alpha per game second
constexpr float fade_end = 0.5f;   // half alpha: a tint of 0.5 draws the trail at its full colour
}  // namespace

void fade_in_out::fade_out() {
  km::renderer* r = render_to_fade.get();
  if (r == nullptr) return;
  start_color = r->get_material().get_color(tint);
  end_color = start_color;
  end_color.a = 0.0f;
  r->get_material().set_color(tint, end_color);
  is_fade_out = true;
}

void fade_in_out::on_update() {
  if (!is_fade_out) return;
  km::renderer* r = render_to_fade.get();
  if (r == nullptr) {
    is_fade_out = false;
    return;
  }
  // Alpha heads for 1 but stops at fade_end, after about 0.5 / 0.7 = 0.71 game seconds; the last
  // step may pass 0.5 a little.
  end_color.a = km::move_towards(end_color.a, 1.0f, fade_rate * km::eng().time().delta_time);
  r->get_material().set_color(tint, end_color);
  if (end_color.a >= fade_end) is_fade_out = false;
}

}  // namespace kestrelmoor
