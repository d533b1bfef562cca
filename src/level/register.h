#pragma once

namespace kestrelmoor {

// The level core's component types, fields, messages and class-wide fields.
void register_level_types();
// The environment set-up and the small scene components (spinners, timers, UI selectors);
// register_level_types() calls it.
void register_scene_component_types();

}  // namespace kestrelmoor
