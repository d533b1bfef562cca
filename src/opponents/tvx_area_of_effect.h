// A trigger volume that takes a fixed amount of health from every destroyable that enters it,
// once per entry.
#pragma once

#include "platform/core/component.h"

namespace km::physics {
class collider;
}

namespace Tavix {

class TVXGameController;
class TVXPlayer;

class TVXAreaOfEffect : public km::behaviour {
  KM_COMPONENT(TVXAreaOfEffect, km::behaviour)
 public:
  int damage = 10;

  // Class-wide: the scene's player and level controller, cached at start.
  static km::ref<TVXPlayer> playerObject;
  static km::ref<TVXGameController> gameController;

  void on_start() override;
  void OnTriggerEnter(km::physics::collider* other);
};

}  // namespace Tavix
