// Restarting a clip on an animation player, as the rail package does for waypoint clips,
// cartridge icons, the crosshair and the hurt flash.
#pragma once

#include "platform/animation/animation.h"

namespace Tavix {

// Plays `clip` from its start on `a`, giving the player a state for it first if it has none;
// with no clip it restarts the player's default clip. Nothing happens without a player.
void restart_clip(km::animation_player* a, const km::asset_ref<km::animation_clip>& clip = {});
// The same on the animation player of `obj`, if it has one.
void restart_clip(const km::game_object* obj, const km::asset_ref<km::animation_clip>& clip = {});

}  // namespace Tavix
