/*
 * Runs a rail enemy's cycle of facing the player, pausing, attacking and being counted out at
 * death. The update only starts an attack: a ranged kind plays its animation at once, while a
 * melee kind first runs the approach routine. The animation's event then calls ExecuteAttack,
 * which delivers the shot or blow and moves on to the next kind, so currentAttack must stay
 * unchanged between start and delivery. The player and controller references are shared by all
 * enemies and refreshed at start and at each delivery.
 */
#include "opponents/tvx_enemy.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "level/tvx_weapon.h"
#include "opponents/tvx_attack_type.h"
#include "opponents/tvx_flier.h"
#include "opponents/tvx_projectile.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Tavix {

km::ref<TVXGameController> TVXEnemy::gameController;
km::ref<TVXPlayer> TVXEnemy::player;
km::ref<km::game_object> TVXEnemy::playerObject;

namespace {

using km::eng;

// Where an enemy aims: the player's head when he has one, else his object.
km::game_object* aim_point() {
  if (TVXPlayer* p = TVXEnemy::player.get())
    if (km::game_object* head = p->playerHead.get()) return head;
  return TVXEnemy::playerObject.get();
}

// Keeps the old rotation when the two points are within about 0.00001 units, where there is no
// direction to look along.
void face(km::transform& t, const km::vec3& direction) {
  if (km::sqr_magnitude(direction) > 1e-10f) t.set_rotation(km::look_rotation(direction));
}

}  // namespace

void TVXEnemy::find_shared() {
  if (!gameController) gameController = eng().find_object_of_type<TVXGameController>();
  if (!player) {
    player = eng().find_object_of_type<TVXPlayer>();
    // Dropped together with the lost player, so that the step below takes the object of the newly
    // found one.
    playerObject = {};
  }
  if (!playerObject)
    if (TVXPlayer* p = player.get()) playerObject = km::ref<km::game_object>(&p->owner());
}

TVXWaypoint* TVXEnemy::counted_at() const { return countedAt_.get(); }
void TVXEnemy::set_counted_at(TVXWaypoint* stop) { countedAt_ = km::ref<TVXWaypoint>(stop); }

// One flag serves all messages: after the first problem, a different one on the same enemy is not
// logged.
void TVXEnemy::report_once(const char* what) {
  if (reported_) return;
  reported_ = true;
  km::log::error("TVXEnemy on \"{}\": {}; it does not attack", owner().path(), what);
}

float TVXEnemy::draw_attack_delay() const { return eng().random().range(attackDelayRange.x, attackDelayRange.y); }

TVXAttackType* TVXEnemy::current_attack_type() {
  if (attackTypes.empty()) {
    report_once("attackTypes is empty");
    return nullptr;
  }
  // An index outside the list falls back to the first kind: with three kinds, both 3 and -1 become
  // 0.
  if (currentAttack < 0 || currentAttack >= static_cast<int>(attackTypes.size())) currentAttack = 0;
  TVXAttackType* a = attackTypes[static_cast<std::size_t>(currentAttack)].get();
  if (a == nullptr) report_once("an attackTypes slot is empty");
  return a;
}

void TVXEnemy::play_state(const std::string& state) {
  if (km::animator* a = owner().get_component_in_children<km::animator>()) a->play(state);
}

void TVXEnemy::choose_next_attack() {
  const int n = static_cast<int>(attackTypes.size());
  if (n == 0) return;
  // The upper bound is left out, so a draw gives 0 to n - 1 and may repeat the last kind; in turn,
  // three kinds run 0, 1, 2, 0.
  currentAttack = randomAttackType ? eng().random().range(0, n) : (currentAttack + 1 < n ? currentAttack + 1 : 0);
}

void TVXEnemy::on_create() {
  if (!isSpawned) owner().set_active(false);
}

void TVXEnemy::on_start() {
  find_shared();
  if (spawnEffect) km::instantiate(spawnEffect, tf().position(), tf().rotation());
  // The first attack waits out a pause too, instead of coming on the first update.
  attackDelayCount = draw_attack_delay();
}

void TVXEnemy::on_update() {
  km::game_object* target = playerObject.get();
  if (km::game_object* body = enemyBody.get(); body != nullptr && target != nullptr) {
    km::vec3 flat = target->tf().position() - body->tf().position();
    // Without the height difference the body turns only about the vertical and stays upright; the
    // head below keeps it and can look up or down.
    flat.y = 0.0f;
    face(body->tf(), flat);
  }
  if (km::game_object* head = enemyHead.get())
    if (km::game_object* at = aim_point()) face(head->tf(), at->tf().position() - head->tf().position());

  attackDelayCount -= eng().time().delta_time;
  // Without a player there is no one to attack, as when he is dead.
  const TVXPlayer* p = player.get();
  if (attackDelayCount > 0.0f || p == nullptr || p->isDead || isAttacking) return;
  TVXAttackType* a = current_attack_type();
  if (a == nullptr) {
    // A fresh pause here means the next try comes after the delay, not on every update.
    attackDelayCount = draw_attack_delay();
    return;
  }
  // Set before the routine starts, so later updates cannot begin a second approach; CloseDistance
  // clears it on each of its exits.
  isAttacking = true;
  if (!a->is_ranged()) {
    start_routine("CloseDistance", CloseDistance());
    return;
  }
  // The shot itself comes from the animation's event; the next pause runs from the animation's start.
  play_state(a->attackAnimation);
  attackDelayCount = draw_attack_delay();
  isAttacking = false;
}

// Looks up the attack kind and the target again on every pass, because either may disappear during
// the wait. The range is tested before moving, so an enemy already close enough strikes from where
// it stands.
km::routine TVXEnemy::CloseDistance() {
  if (auto* flier = owner().get_component<TVXFlier>()) flier->moveDelayCount = 1000.0f;  // no hovering meanwhile
  for (;;) {
    TVXAttackType* a = current_attack_type();
    km::game_object* target = playerObject.get();
    if (a == nullptr || target == nullptr) {
      isAttacking = false;
      co_return;
    }
    if (km::distance(tf().position(), target->tf().position()) <= a->attackRange) break;
    co_await km::wait_seconds{eng().time().delta_time};
    // Goes back to the top, where the missing target ends the routine and clears isAttacking.
    if ((target = playerObject.get()) == nullptr) continue;
    // Turns about the world origin, as the hovering does: direction and distance by the same share.
    tf().set_position(km::slerp(tf().position(), target->tf().position(), eng().time().delta_time * a->attackSpeed));
  }
  // Only starts the blow; the damage is dealt when the animation's event calls ExecuteAttack.
  if (TVXAttackType* a = current_attack_type()) play_state(a->attackAnimation);
  attackDelayCount = draw_attack_delay();
  isAttacking = false;
}

void TVXEnemy::ExecuteAttack() {
  find_shared();
  TVXAttackType* a = current_attack_type();
  if (a == nullptr) return;
  if (a->is_ranged()) {
    if (muzzles.empty()) {
      report_once("a ranged attack needs at least one muzzle");
    } else {
      const auto pick = static_cast<std::size_t>(eng().random().range(0, static_cast<int>(muzzles.size())));
      if (km::game_object* muzzle = muzzles[pick].get()) {
        if (km::game_object* shot = km::instantiate(a->projectile, muzzle->tf().position(), muzzle->tf().rotation())) {
          if (auto* p = shot->get_component<TVXProjectile>()) {
            // The attack kind's values replace those of the template, so one projectile template
            // can serve several kinds.
            p->hitArea = a->attackRange;
            p->damage = a->attackDamage;
            p->hurtEffect = a->hurtEffect;
            p->currentTarget = playerObject;
          }
          if (km::game_object* at = aim_point()) face(shot->tf(), at->tf().position() - shot->tf().position());
        }
      }
    }
  } else {
    if (TVXPlayer* p = player.get()) {
      // While hurtTimeCount is above zero the blow takes no health, yet the hurt effect below is
      // still shown.
      if (p->hurtTimeCount <= 0.0f) p->ChangeHealth(-a->attackDamage);
      if (TVXGameController* c = gameController.get()) c->HurtEffect(a->hurtEffect);
    }
    if (auto* flier = owner().get_component<TVXFlier>())
      flier->moveDelayCount = 1.0f;  // hovering resumes a second later
  }
  // Comes last because the delivery above works with the current kind; a ranged attack that found
  // no muzzle moves on as well.
  choose_next_attack();
}

void TVXEnemy::EnemyDead() {
  TVXGameController* c = gameController.get();
  if (c == nullptr) c = (gameController = eng().find_object_of_type<TVXGameController>()).get();
  TVXWaypoint* stop = countedAt_.get();
  // Cleared before the count is touched, so a second call finds no stop and cannot subtract the
  // same enemy twice.
  countedAt_ = {};
  // Only the stop that counted it: once the player has reached another stop, the count there
  // was made without this enemy.
  if (c != nullptr && stop != nullptr && c->currentWaypoint.get() == stop) c->enemiesLeft -= 1;
}

void TVXEnemy::SetHitter(TVXPlayer* hitter) {
  // The hitter is recorded before any damage, since ChangeHealth may lead straight to Die, which
  // pays the bonus to the recorded player.
  TVXHittable::SetHitter(hitter);
  if (hitter == nullptr || isDead) return;
  const TVXWeapon* w = hitter->current_weapon();
  // Health changes in whole points: a weapon damage of 0.4 rounds to 0 and takes nothing, while a
  // hitter without a weapon takes 1.
  const int damage = w != nullptr ? km::round_to_int(w->damage) : 1;
  if (damage > 0) ChangeHealth(-damage);
}

}  // namespace Tavix
