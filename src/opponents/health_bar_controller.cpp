/*
 * Shows health by scaling the fill object and shifting it so that its left end stays put.
 */
#include "opponents/health_bar_controller.h"

#include "platform/core/engine.h"
#include "platform/math/math.h"
#include "platform/ui/graphic.h"

namespace kestrelmoor {

namespace {
constexpr float full_health = 100.0f;
constexpr float half_width = 1.5f;  // local units from the bar's centre to its left end
}  // namespace

void health_bar_controller::on_create() { own_image = owner().get_component<km::ui::image>(); }

void health_bar_controller::change_health(int health_value) {
  km::game_object* fill = fg_object.get();
  if (fill == nullptr) return;
  const float f = km::clamp(static_cast<float>(health_value) / full_health, 0.0f, 1.0f);
  fill->tf().set_local_scale(km::vec3(f, 1, 1));
  // At health 50 the fill is half as wide and sits at -0.75, so its left end is still at -1.5.
  fill->tf().set_local_position(km::vec3(-half_width * (1.0f - f), 0, 0));
}

}  // namespace kestrelmoor
