#include "sniper/follow_play_panel.h"

#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

void follow_play_panel::follow() {
  const InGameGUI* hud = find_hud();
  const km::game_object* panel = hud ? hud->ingame_penel.get() : nullptr;
  // Without a HUD (a test scene of the rig alone) the pieces stay as authored.
  if (!panel) return;
  const bool shown = panel->active_in_hierarchy();
  for (const auto& r : objects)
    if (km::game_object* o = r.get(); o && o->active_self() != shown) o->set_active(shown);
}

}  // namespace kestrelmoor
