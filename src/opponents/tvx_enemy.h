// The rail package's enemy: a destroyable thing that keeps its body and head turned to the
// player, waits a random pause, then attacks with one of its attack kinds: a projectile fired
// from one of its muzzles, or an approach that ends in a blow. The attack animation's event
// delivers the shot or the blow (ExecuteAttack).
//
// The level controller brings an enemy in (SpawnEnemy) and counts it among the enemies of the
// stop where the player stands; its death counts it out again. An enemy the controller never
// brought in (alive from the start) is no stop's enemy and leaves the count alone.
#pragma once

#include <string>
#include <vector>

#include "opponents/tvx_destroyable.h"

namespace Tavix {

class TVXAttackType;
class TVXGameController;
class TVXPlayer;
class TVXWaypoint;

class TVXEnemy : public TVXDestroyable {
  KM_COMPONENT(TVXEnemy, TVXDestroyable)
 public:
  km::ref<km::game_object> enemyBody;             // optional: turned about the vertical axis to face the player
  km::ref<km::game_object> enemyHead;             // optional: aimed straight at the player's head
  std::vector<km::ref<km::game_object>> muzzles;  // where projectiles leave; one is drawn per shot
  bool isSpawned = false;                         // false: hidden when created, until the level controller brings it in
  km::asset_ref<km::prefab> spawnEffect;          // optional, shown where the enemy starts
  km::vec2 attackDelayRange{2.0f, 4.0f};          // seconds of pause before each attack, drawn each time
  float attackDelayCount = 0.0f;                  // internal: seconds left before the next attack
  std::vector<km::ref<TVXAttackType>> attackTypes;  // must not be empty
  int currentAttack = 0;                            // internal: index of the attack kind used next
  bool isAttacking = false;                         // internal: an attack is under way
  bool randomAttackType = false;                    // the next kind is drawn instead of taken in turn

  // Class-wide, shared by every enemy and looked up again once the cached one is gone.
  static km::ref<TVXGameController> gameController;
  static km::ref<TVXPlayer> player;
  static km::ref<km::game_object> playerObject;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  // Delivers the current attack and chooses the next; called by the attack animation's event.
  void ExecuteAttack();
  // Called by Die: counts the enemy out of the controller's enemiesLeft.
  void EnemyDead();
  // The melee approach: closes in on the player, then plays the attack.
  km::routine CloseDistance();
  // A shot of the player's ray weapon: the hitter is remembered (for the bonus) and the shot
  // takes its weapon's damage, so a rail enemy can be shot down like a soldier.
  void SetHitter(TVXPlayer* hitter);

  // The stop (the controller's current waypoint) at which the controller counted this enemy
  // into its enemiesLeft; null when it is no stop's enemy.
  TVXWaypoint* counted_at() const;
  void set_counted_at(TVXWaypoint* stop);

  // The attack kind at `currentAttack`, or null (with one error line) when there is none.
  TVXAttackType* current_attack_type();

 private:
  static void find_shared();
  float draw_attack_delay() const;
  void play_state(const std::string& state);
  void choose_next_attack();
  void report_once(const char* what);

  km::ref<TVXWaypoint> countedAt_;
  bool reported_ = false;
};

}  // namespace Tavix
