#pragma once

namespace kestrelmoor {

// The level core's component types, fields, messages and class-wide fields.
void register_level_types();
// Takes back what register_level_types() registered, so that it can run again.
void unregister_level_types();
// The environment set-up and the small scene components (spinners, timers, UI selectors);
// register_level_types() calls it.
void register_scene_component_types();

}  // namespace kestrelmoor
