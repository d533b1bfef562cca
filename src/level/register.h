#pragma once

namespace kestrelmoor {

// The level core's component types, fields, messages and class-wide fields.
void register_level_types();

}  // namespace kestrelmoor
