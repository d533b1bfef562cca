/*
 * Copies the state of the launcher and the HUD onto the rocket control once a frame, remembering
 * just the count it last wrote.
 */
#include "weapons/launcher_hud.h"

#include <string>

#include "platform/core/engine.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"
#include "weapons/weapon_launcher.h"

namespace kestrelmoor {

void launcher_hud::on_start() {
  if (km::game_object* hud = km::eng().find_with_tag(tags::ingamegui)) gui_script = hud->get_component<InGameGUI>();
}

void launcher_hud::on_late_update() {
  const InGameGUI* g = gui_script.get();
  const km::game_object* l = launcher.get();
  const WeaponLauncher* w = l != nullptr ? l->get_component<WeaponLauncher>() : nullptr;
  const bool locked = w != nullptr && static_cast<bool>(w->target);
  if (km::game_object* o = lock_on.get(); o != nullptr && o->active_self() != locked) o->set_active(locked);
  // shown_count starts at -1, so a first count of 0 is written too; after that the label is
  // rebuilt on a change alone.
  if (g != nullptr && g->rocket_remaining != shown_count) {
    shown_count = g->rocket_remaining;
    if (km::ui::text_label* c = count.get()) c->set_text(std::to_string(shown_count));
  }
  // An empty launcher outranks an enemy under the crosshair; without a HUD the ring stays idle.
  if (km::ui::image* r = ring.get()) {
    if (g != nullptr && g->rocket_remaining < 1)
      r->colour = empty_colour;
    else if (g != nullptr && g->red_cross_hair)
      r->colour = enemy_colour;
    else
      r->colour = idle_colour;
  }
}

}  // namespace kestrelmoor
