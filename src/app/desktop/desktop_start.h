// Starting the desktop controls for a run: the controls file of a played window (a headless
// run keeps to the defaults and touches no file), its comfort lines written into the profile,
// and the mouse look chosen from the file and the platform.
#pragma once

#include <memory>

#include "app/desktop/desktop_controls.h"

namespace km::app {
class game_session;
}

namespace km::app::desktop {

// Writes the [comfort] values the file sets into the profile (only those that differ).
void apply_comfort(const control_settings& s);

bool wants_mouse_look(const control_settings& s, bool desktop_platform);

std::unique_ptr<desktop_controls> start_desktop_controls(game_session& session);

}  // namespace km::app::desktop
