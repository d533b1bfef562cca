// Something the player can take at a waypoint: a weapon refill, a health pack, a throwable,
// or just a score bonus. Hidden until its waypoint is reached.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace Tavix {

class TVXGameController;
class TVXPlayer;
class TVXWeapon;

class TVXPickup : public km::behaviour {
  KM_COMPONENT(TVXPickup, km::behaviour)
 public:
  km::ref<TVXWeapon> weaponPickup;
  int healthPickup = 0;
  km::asset_ref<km::prefab> throwablePickup;
  km::asset_ref<km::ui::sprite> itemIcon;
  km::asset_ref<km::prefab> pickupEffect;
  int bonus = 0;
  bool isSpawned = false;
  bool lookAtCamera = false;
  bool isPickedup = false;  // internal

  static km::ref<km::game_object> cameraObject;
  static km::ref<TVXGameController> gameController;

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void Pickup(TVXPlayer* player);
};

}  // namespace Tavix
