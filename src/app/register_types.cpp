// The one place where the game binary's component types are registered, folder by folder.
#include "app/game_session.h"
#include "app/sandbox/sandbox_components.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"

namespace km::app {

void register_all_types() {
  static bool done = false;
  if (done) return;
  done = true;
  sandbox::register_types();
  anim::register_types();
  audio::register_types();
}

}  // namespace km::app
