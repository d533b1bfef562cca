#include "opponents/tvx_area_of_effect.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "opponents/tvx_destroyable.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace Tavix {

km::ref<TVXPlayer> TVXAreaOfEffect::playerObject;
km::ref<TVXGameController> TVXAreaOfEffect::gameController;

void TVXAreaOfEffect::on_start() {
  km::engine& e = km::eng();
  playerObject = e.find_object_of_type<TVXPlayer>();
  gameController = e.find_object_of_type<TVXGameController>();
}

void TVXAreaOfEffect::OnTriggerEnter(km::physics::collider* other) {
  if (other == nullptr) return;
  // The entering collider's own object only: a destroyable above it is not in the area.
  if (TVXDestroyable* d = other->owner().get_component<TVXDestroyable>()) d->ChangeHealth(-damage);
}

}  // namespace Tavix
