// A hittable thing with health: an optional world-space bar, a death effect, a random item
// drop and a score bonus for the player who hit it last. It is deactivated at death, not
// destroyed, so the level controller can bring a rail enemy back.
#pragma once

#include <vector>

#include "opponents/tvx_hittable.h"

namespace Tavix {

class TVXDestroyable : public TVXHittable {
  KM_COMPONENT(TVXDestroyable, TVXHittable)
 public:
  float health = 10.0f;
  float healthMax = -1.0f;  // internal: -1 until the first health change takes `health` as the ceiling
  // Optional world-space bar; it must hold "Empty/Full" with a filled image.
  km::ref<km::game_object> healthBar;
  km::asset_ref<km::prefab> deathEffect;
  km::ref<km::game_object> currentDeathEffect;  // internal: made at the first death, reused after a revival
  bool isDead = false;                          // internal
  int bonus = 0;                                // score paid to the hitting player at death
  int bonusMultiplier = 1;                      // internal
  std::vector<km::asset_ref<km::prefab>> itemDrops;
  float dropOffset = 1.0f;  // units above the object where a drop appears
  float dropChance = 0.5f;  // 0..1

  // Adds `changeValue` (negative for damage); 0 only refreshes the bar.
  void ChangeHealth(int changeValue);
  void Die();
  void SetBonusMultiplier(int setValue);
};

}  // namespace Tavix
