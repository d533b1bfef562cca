#pragma once

namespace kestrelmoor {

// The environment set-up's content rules, checked when a scene or template is built: the skies
// have their colours, and the per-level table names skies where it is read as sky indices.
void install_environment_content_rules();

}  // namespace kestrelmoor
