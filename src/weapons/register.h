#pragma once

namespace kestrelmoor {

// The launcher, projectile, warhead, blast and consumable component types, their authored and
// run-time fields and their messages.
void register_weapons_types();
// Takes back what register_weapons_types() registered, so that it can run again.
void unregister_weapons_types();

}  // namespace kestrelmoor
