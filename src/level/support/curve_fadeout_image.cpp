/*
 * Fades an image's opacity towards a final value, then reveals the follow-up objects and may
 * switch its owner off. Starting or re-enabling sets the target and, if asked, rewinds the
 * progress. Each update blends by that progress until it reaches 1.
 */
#include "level/support/curve_fadeout_image.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace kestrelmoor {

namespace {
void show_all(const std::vector<km::ref<km::game_object>>& objs, bool on) {
  for (const auto& o : objs)
    if (km::game_object* g = o.get()) g->set_active(on);
}
}  // namespace

void curve_fadeout_image::on_start() {
  first_time = false;
  if (!this_image) this_image = km::ref<km::ui::image>(owner().get_component<km::ui::image>());
  restart();
}

// Clearing `once` lets the follow-up objects, hidden again here, be revealed a second time.
void curve_fadeout_image::on_enable() {
  // The first enable comes before the first frame, which does the same set-up.
  if (first_time) return;
  once = false;
  show_all(next_obj, false);
  restart();
}

// Without QuickSlideOnEnable the progress is kept, so a finished fade stays finished when shown
// again.
void curve_fadeout_image::restart() {
  km::ui::image* img = this_image.get();
  if (img != nullptr) target_color = img->colour;
  target_color.a = final_offset;
  if (!QuickSlideOnEnable) return;
  if (img != nullptr) img->colour.a = initial_offset;
  incrementStep = 0.0f;
}

void curve_fadeout_image::blend(float k) {
  if (km::ui::image* img = this_image.get())
    img->colour = km::lerp(img->colour, target_color, std::clamp(k, 0.0f, 1.0f));
}

void curve_fadeout_image::on_update() {
  // Tested before advancing, so completion is acted on one update after the progress reaches 1.
  if (incrementStep >= 1.0f) {
    if (!once) {
      once = true;
      show_all(next_obj, true);
    }
    if (should_disable) owner().set_active(false);
    return;
  }
  const km::engine& e = km::eng();
  if (e.time().time_scale <= slow_time_scale) {
    incrementStep += slow_step;
    blend(incrementStep);
  }
  // Without a curve the fade is linear in its progress rather than never moving.
  blend(curve.empty() ? incrementStep : curve.evaluate(incrementStep));
  incrementStep += speed * e.time().delta_time;
}

}  // namespace kestrelmoor
