#pragma once

namespace kestrelmoor {

// The small scene components (loading, slow motion, UI animation, sound and music switches,
// bullet holes, camera and player facing, button selection, timed removal, picture fades,
// countdown bars, body pictures, timed arrivals): their types, authored and run-time fields,
// messages and class-wide fields.
void register_support_types();
// Takes back what register_support_types() registered, so that it can run again.
void unregister_support_types();

}  // namespace kestrelmoor
