// A flying shot. Fired at the player (its target is the player's own object) it hits when it
// comes within `hitArea` of the body or the head, and hurts the player or the cover he hides
// behind; fired by the player it is line-cast against the scene each frame and only shows the
// hit, since the shooting code already dealt the damage.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/ui/picture.h"

namespace Tavix {

class TVXGameController;
class TVXPlayer;

class TVXProjectile : public km::behaviour {
  KM_COMPONENT(TVXProjectile, km::behaviour)
 public:
  km::ref<km::game_object> currentTarget;  // internal: the player's object for an enemy shot
  km::vec3 previousPosition{0.0f};         // internal: where this frame's flight began
  km::vec2 speedRange{100.0f, 100.0f};     // units per second, drawn once at start
  float speed = 10.0f;                     // units per second along the forward axis
  float throwUpwards = 0.0f;               // units per second along the own up axis
  float gravityModifier = 0.0f;            // factor on the world gravity's vertical part
  float hitArea = 0.5f;                    // units around the player's body and head
  int damage = 1;
  km::asset_ref<km::ui::sprite> hurtEffect;
  km::asset_ref<km::prefab> hitEffect;  // optional, where the projectile ends
  km::ref<TVXPlayer> shotByPlayer;      // internal

  // Class-wide: the target player and the level controller, looked up again once gone.
  static km::ref<TVXPlayer> targetPlayer;
  static km::ref<TVXGameController> gameController;

  void on_start() override;
  void on_update() override;

 private:
  static void find_shared();
  // True when the shot reached the player this frame (and was dealt with).
  bool enemy_shot_step(TVXPlayer& player);
  void end_flight();
};

}  // namespace Tavix
