// The controller's side of the rail enemies: bringing one in (and back, once it has died), and
// counting it among the enemies of the stop where the player stands, so that the stop holds the
// player until it is dead as it does for the soldiers.
#include "level/tvx_game_controller.h"
#include "level/tvx_waypoint.h"
#include "opponents/tvx_enemy.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace Tavix {

void TVXGameController::SpawnEnemyByMessage(km::game_object* enemyObject) {
  TVXEnemy* enemy = enemyObject != nullptr ? enemyObject->get_component<TVXEnemy>() : nullptr;
  if (enemy == nullptr) {
    km::log::error("TVXGameController on \"{}\": SpawnEnemy needs an object with a TVXEnemy, got {}", owner().path(),
                   enemyObject != nullptr ? "\"" + enemyObject->path() + "\"" : "none");
    return;
  }
  start_routine("SpawnEnemy", SpawnEnemy(enemy, 0.0f));
}

km::routine TVXGameController::SpawnEnemy(TVXEnemy* spawnedEnemy, float activateDelay) {
  const km::ref<TVXEnemy> handle(spawnedEnemy);
  co_await km::wait_seconds{activateDelay};
  TVXEnemy* enemy = handle.get();
  if (enemy == nullptr) co_return;
  km::game_object& obj = enemy->owner();
  if (!enemy->isSpawned) {
    obj.set_active(true);
    // The first activation runs the enemy's creation step, which hides an enemy that waits to be
    // brought in (content that authors it inactive); it is being brought in now.
    if (!obj.active_self()) obj.set_active(true);
  }
  if (km::animator* a = obj.get_component_in_children<km::animator>()) a->play("Spawn");
  if (enemy->spawnEffect) km::instantiate(enemy->spawnEffect, obj.tf().position(), obj.tf().rotation());
  if (enemy->isDead) {
    enemy->isDead = false;
    if (km::game_object* fx = enemy->currentDeathEffect.get()) fx->set_active(false);
    if (km::renderer* r = enemy->flashObject.get()) r->get_material().set_color("_EmissionColor", enemy->defaultColor);
    // A ceiling of -1 was never set (it died without a health change): its health stays.
    if (enemy->healthMax >= 0.0f) enemy->health = enemy->healthMax;
    enemy->ChangeHealth(0);
  }
  // Counted once per stop: bringing in an enemy that already counts here changes nothing.
  TVXWaypoint* here = currentWaypoint.get();
  if (here != nullptr && !enemy->isDead && enemy->counted_at() != here) {
    enemiesLeft += 1;
    enemy->set_counted_at(here);
  }
}

}  // namespace Tavix
