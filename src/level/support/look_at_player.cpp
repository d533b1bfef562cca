#include "level/support/look_at_player.h"

#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/math/math.h"

namespace kestrelmoor {

void look_at_player::on_start() {
  if (!player) player = km::ref<km::game_object>(km::eng().find_with_tag(tags::player));
}

void look_at_player::on_update() {
  const km::game_object* p = player.get();
  if (p == nullptr) return;
  const km::vec3 to = p->tf().position() - tf().position();
  // Standing on the player there is no direction to turn to.
  if (km::magnitude(to) < 1e-5f) return;
  tf().set_rotation(km::slerp(tf().rotation(), km::look_rotation(to, km::vec3(0, 1, 0)), turn_share));
}

}  // namespace kestrelmoor
