// The kill cam's registration table: the golden bullet's components and its camera, the level
// start's reset of the golden flag, the visible player bullet and the bullet-time bullets.
#pragma once

namespace kestrelmoor {

void register_killcam_types();
// Takes back what register_killcam_types() registered, so that it can run again.
void unregister_killcam_types();

}  // namespace kestrelmoor
