#pragma once

namespace kestrelmoor {

// The opponents' component types, their authored and run-time fields and their messages.
void register_opponents_types();
// Takes back what register_opponents_types() registered, so that it can run again.
void unregister_opponents_types();

}  // namespace kestrelmoor
