// The kill cam's content checks: a golden bullet must carry a camera that can follow its flight
// and bring the view back, or the game would be left in slow motion with the flag up.
#pragma once

namespace kestrelmoor {

void install_killcam_content_rules();

}  // namespace kestrelmoor
