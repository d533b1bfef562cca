// One kind of attack of a rail enemy, kept as a record on the enemy's object: the animation
// state that delivers it, and either a projectile template (a ranged attack) or none (the enemy
// closes in and strikes).
#pragma once

#include <string>

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace Tavix {

class TVXAttackType : public km::component {
  KM_COMPONENT(TVXAttackType, km::component)
 public:
  std::string attackAnimation = "Attack";  // animation state whose event calls TVXEnemy.ExecuteAttack
  km::asset_ref<km::prefab> projectile;    // a TVXProjectile template; none: a melee attack
  int attackDamage = 0;                    // health taken from the player, by the blow or the projectile
  // Melee: units from the player where the approach stops; ranged: the projectile's hit radius.
  float attackRange = 0.5f;
  float attackSpeed = 10.0f;                 // melee: share of the way covered per second of the approach
  km::asset_ref<km::ui::sprite> hurtEffect;  // flashed on the player's screen when it lands

  bool is_ranged() const;
};

}  // namespace Tavix
