#include "level/support/timer_counter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

namespace {
double real_now() { return km::eng().time().real_time_since_startup; }
}  // namespace

void timer_counter::on_enable() {
  max_time = total_time;
  end_time = real_now() + total_time;
  if (!filling_image) filling_image = km::ref<km::ui::image>(owner().get_component<km::ui::image>());
  // The bar takes the touches that land on it, so they do not reach what lies under it.
  if (owner().get_component<km::ui::button>() == nullptr) owner().add_component<km::ui::button>();
}

void timer_counter::on_update() {
  if (total_time > 0.0f) {
    total_time = static_cast<float>(end_time - real_now());
    if (km::ui::image* img = filling_image.get()) img->set_fill_amount(max_time > 0.0f ? total_time / max_time : 0.0f);
    if (km::ui::text_label* label = counter_text.get()) {
      // Whole seconds left, to the nearest; never a negative zero in the last instant.
      const float shown = std::max(std::fmod(total_time, 60.0f), 0.0f);
      label->set_text(fmt::format("{:.0f}", shown));
    }
  }
  if (total_time <= 0.0f) {
    owner().set_active(false);
    total_time = max_time;
  }
}

void timer_counter::on_disable() { total_time = max_time; }
void timer_counter::on_destroy() { total_time = max_time; }

}  // namespace kestrelmoor
