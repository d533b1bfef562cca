/*
 * Rewinds and plays animation clips; the object overload looks up the player and leaves a missing
 * one to the other overload's null check.
 */
#include "level/clip_playback.h"

#include "platform/core/game_object.h"

namespace Tavix {

void restart_clip(km::animation_player* a, const km::asset_ref<km::animation_clip>& clip) {
  if (a == nullptr) return;
  // Stopping first makes a clip that is already running start over.
  a->stop();
  if (!clip) {
    a->play();
    return;
  }
  if (a->find_state(clip->name()) == nullptr) a->add_clip(clip);
  a->play(clip->name());
}

void restart_clip(const km::game_object* obj, const km::asset_ref<km::animation_clip>& clip) {
  if (obj != nullptr) restart_clip(obj->get_component<km::animation_player>(), clip);
}

}  // namespace Tavix
