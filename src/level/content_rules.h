#pragma once

namespace kestrelmoor {

// The level's own content rules, checked when a scene or template is built: a rail
// environment needs its player, a first waypoint, a rail, and markers with cover points or
// destinations below them; a level scene needs its HUD and templates to hand out.
void install_level_content_rules();

}  // namespace kestrelmoor
