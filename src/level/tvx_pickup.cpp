/*
 * Hands a collectable to the player once, then pays its bonus, spawns its effect and switches its
 * object off. A weapon goes out as a message to the player's object; anything else is offered to a
 * free item slot and takes effect at once when none is free. The camera and controller references
 * are static, so all pickups share them.
 */
#include "level/tvx_pickup.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint_arrow.h"
#include "level/tvx_weapon.h"
#include "platform/core/engine.h"

namespace Tavix {

km::ref<km::game_object> TVXPickup::cameraObject;
km::ref<TVXGameController> TVXPickup::gameController;

void TVXPickup::on_create() {
  if (!isSpawned) owner().set_active(false);
}

void TVXPickup::on_start() { refresh_shared_lookups(cameraObject, gameController); }

void TVXPickup::on_update() {
  if (lookAtCamera) face_camera(owner(), cameraObject);
}

void TVXPickup::Pickup(TVXPlayer* player) {
  if (isPickedup || player == nullptr) return;
  isPickedup = true;
  if (weaponPickup) {
    player->owner().send_message("PickupWeapon", km::ref<km::component>(weaponPickup.get()),
                                 km::send_options::dont_require_receiver);
  } else if (!player->PickupItem(this)) {
    // No free slot: the pickup is used on the spot.
    if (throwablePickup) km::instantiate(throwablePickup, player->tf().position(), player->tf().rotation());
    if (healthPickup != 0) {
      TVXPlayer* receiver = nullptr;
      if (TVXGameController* c = gameController.get()) {
        TVXPlayer* second = c->player2Object.get();
        // The second player gets the health only when strictly weaker than the taker: at 2 against
        // 3 he does, at 3 against 3 it goes to playerObject.
        receiver = (second != nullptr && second->health < player->health) ? second : c->playerObject.get();
      }
      if (receiver != nullptr) {
        receiver->owner().send_message_upwards(km::message_id("ChangeHealth"), healthPickup,
                                               km::send_options::dont_require_receiver);
      }
    }
    player->NextItem();
  }
  player->ChangeScore(bonus);
  if (pickupEffect) km::instantiate(pickupEffect, tf().position(), tf().rotation());
  owner().set_active(false);
}

}  // namespace Tavix
