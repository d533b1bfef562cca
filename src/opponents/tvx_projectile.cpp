/*
 * Flies a shot and ends it at its first hit. Each on_update moves the object, then takes one of
 * two tests: if currentTarget is the player's object, enemy_shot_step measures the distance to
 * body and head and deals the damage; otherwise a line cast looks for anything crossed and passes
 * the hit on. Both ways finish in end_flight, which destroys the object.
 */
#include "opponents/tvx_projectile.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "opponents/tvx_destroyable.h"
#include "opponents/tvx_hittable.h"
#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "platform/physics/physics.h"

namespace Tavix {

km::ref<TVXPlayer> TVXProjectile::targetPlayer;
km::ref<TVXGameController> TVXProjectile::gameController;

namespace {
// Without a physics service a downward pull of 9.81 stands in, so thrown shots still fall.
km::vec3 world_gravity() {
  if (km::physics::physics_system* p = km::service<km::physics::physics_system>()) return p->gravity();
  return km::vec3(0.0f, -9.81f, 0.0f);
}
}  // namespace

void TVXProjectile::find_shared() {
  km::engine& e = km::eng();
  if (!targetPlayer) targetPlayer = e.find_object_of_type<TVXPlayer>();
  if (!gameController) gameController = e.find_object_of_type<TVXGameController>();
}

void TVXProjectile::on_start() {
  previousPosition = tf().position();
  find_shared();
  // Drawn after the shooter configured the projectile, so this replaces any speed it wrote.
  speed = km::eng().random().range(speedRange.x, speedRange.y);
}

void TVXProjectile::on_update() {
  const float dt = km::eng().time().delta_time;
  // Saved before the move because the line cast needs the whole stretch flown: at speed 100 a 0.02
  // s frame covers 2 units, enough to jump a thin wall if only the end point were tested.
  previousPosition = tf().position();
  tf().set_position(tf().position() + tf().forward() * (speed * dt));
  tf().set_position(tf().position() + tf().up() * (throwUpwards * dt));
  // Changed after the move, so it counts from the next frame. With gravityModifier 1, gravity
  // -9.81 and a 0.02 s frame, throwUpwards drops by about 0.196; with 0 it stays constant.
  throwUpwards += world_gravity().y * gravityModifier * dt;

  find_shared();
  TVXPlayer* player = targetPlayer.get();
  if (player != nullptr && currentTarget.get() == &player->owner()) {
    if (!enemy_shot_step(*player)) return;
  } else {
    km::ray_hit hit;
    if (!km::physics::linecast(previousPosition, tf().position(), hit, ~0u)) return;
    // Objects without a TVXHittable in their parents get no message, yet they still stop the shot.
    km::game_object* crossed = hit.object.get();
    if (crossed != nullptr && crossed->get_component_in_parent<TVXHittable>() != nullptr)
      crossed->send_message_upwards(km::message_id("HitObject"), hit, km::send_options::dont_require_receiver);
  }
  end_flight();
}

bool TVXProjectile::enemy_shot_step(TVXPlayer& player) {
  const km::vec3 here = tf().position();
  bool reached = km::distance(here, player.tf().position()) < hitArea;
  if (km::game_object* head = player.playerHead.get())
    reached = reached || km::distance(here, head->tf().position()) < hitArea;
  if (!reached) return false;

  if (TVXHittable* cover = player.hidingObject.get()) {
    // Behind cover the cover takes the shot; the player is neither hurt nor shown the hurt picture.
    cover->HitObject(this);
    if (auto* destroyable = dynamic_cast<TVXDestroyable*>(cover)) destroyable->ChangeHealth(-damage);
    return true;
  }

  TVXGameController* controller = gameController.get();
  // A running hurtTimeCount blocks the damage only: the hurt picture is still shown and the shot
  // still ends.
  if (player.hurtTimeCount <= 0.0f) {
    TVXPlayer* victim = &player;
    // On equal health the second player takes the hit: 3 against 3 hurts the second, 2 against the
    // first player's 3 hurts the first.
    if (controller != nullptr)
      if (TVXPlayer* second = controller->player2Object.get(); second != nullptr && second->health >= player.health)
        victim = second;
    victim->ChangeHealth(-damage);
  }
  if (controller != nullptr) controller->HurtEffect(hurtEffect);
  return true;
}

void TVXProjectile::end_flight() {
  if (hitEffect) km::instantiate(hitEffect, tf().position(), tf().rotation());
  km::eng().destroy(owner());
}

}  // namespace Tavix
