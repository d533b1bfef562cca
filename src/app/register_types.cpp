// The one place where the game binary's component types are registered, folder by folder.
#include "app/game_session.h"
#include "app/sandbox/sandbox_components.h"
#include "frontend/register.h"
#include "killcam/register.h"
#include "level/register.h"
#include "level/support/register.h"
#include "opponents/register.h"
#include "outreach/register.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/effects/effects.h"
#include "platform/motor/camera_motor.h"
#include "platform/navigation/navigation.h"
#include "platform/overlay/overlay.h"
#include "platform/physics/physics.h"
#include "platform/physics2d/physics2d.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "sniper/register.h"
#include "weapons/register.h"

namespace km::app {

// Each table registers once however often this runs (sessions and tests call it again).
void register_all_types() {
  // Platform tables go in before those of the game folders. A folder that gains a table needs a
  // call here and its counterpart in unregister_all_types().
  sandbox::register_types();
  anim::register_types();
  audio::register_types();
  physics::register_types();
  physics2d::register_types();
  nav::register_types();
  register_render_types();
  register_effect_types();
  motor::register_types();
  ui::register_types();
  overlay::register_types();
  // From here on come the game's own folders, with level and its support types ahead of the
  // others.
  kestrelmoor::register_level_types();
  kestrelmoor::register_support_types();
  kestrelmoor::register_opponents_types();
  kestrelmoor::register_sniper_types();
  kestrelmoor::register_killcam_types();
  kestrelmoor::register_weapons_types();
  kestrelmoor::register_frontend_types();
  kestrelmoor::register_outreach_types();
}

// The game folders' tables all go before the platform's, so no game type is still registered while
// the platform tables are being taken back.
void unregister_all_types() {
  kestrelmoor::unregister_outreach_types();
  kestrelmoor::unregister_frontend_types();
  kestrelmoor::unregister_killcam_types();
  kestrelmoor::unregister_weapons_types();
  kestrelmoor::unregister_sniper_types();
  kestrelmoor::unregister_opponents_types();
  // Support and level, the first game folders registered, are the last of them to go.
  kestrelmoor::unregister_support_types();
  kestrelmoor::unregister_level_types();
  // Only platform tables and the sandbox are left at this point.
  overlay::unregister_types();
  ui::unregister_types();
  motor::unregister_types();
  unregister_effect_types();
  unregister_render_types();
  nav::unregister_types();
  physics2d::unregister_types();
  physics::unregister_types();
  audio::unregister_types();
  anim::unregister_types();
  // The sandbox was registered first and so goes last.
  sandbox::unregister_types();
}

}  // namespace km::app
