// The sniper folder's registration table: the HUD and the sound components, with their fields
// and every operation a button, a named message or the scenario runner can reach.
#pragma once

namespace kestrelmoor {

void register_sniper_types();
// Takes back what register_sniper_types() registered, so that it can run again.
void unregister_sniper_types();
// The rifle rig's types (register_rifle.cpp); register_sniper_types calls it.
void register_rifle_types();

}  // namespace kestrelmoor
