#include "level/support/tvx_global_music.h"

#include "platform/core/engine.h"

namespace Tavix {

void TVXGlobalMusic::on_create() {
  km::engine& e = km::eng();
  const std::vector<km::game_object*> music = e.find_all_with_tag(musicTag);
  if (music.size() < 2) return;
  for (km::game_object* m : music) {
    const auto* other = m->get_component<TVXGlobalMusic>();
    if (other == nullptr || other->instanceTime > 0.0f) continue;
    // Hidden at once so its source never starts, then removed at the end of the frame.
    owner().set_active(false);
    e.destroy(owner());
    return;
  }
}

void TVXGlobalMusic::on_start() { km::eng().dont_destroy_on_load(owner()); }

}  // namespace Tavix
