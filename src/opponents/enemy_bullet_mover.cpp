#include "opponents/enemy_bullet_mover.h"

#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace kestrelmoor {

void enemy_bullet_mover::on_create() { player = km::eng().find_with_tag(tags::player); }

void enemy_bullet_mover::on_start() { tf().look_at(target); }

void enemy_bullet_mover::on_update() {
  if (target == km::vec3(0.0f)) return;
  if (tf().position() != target) {
    tf().set_position(km::move_towards(tf().position(), target, flight_speed * km::eng().time().delta_time));
    return;
  }
  km::game_object* p = player.get();
  // The damage is only sent: whether the player's components take it depends on which player
  // this is (the rail player turns the real into a whole wound; the wave player takes its
  // damage on contact instead), so a missing receiver is not a fault here.
  if (is_rocket) {
    owner().send_message("show_explosion");
    // One rocket in four hurts.
    if (km::eng().random().range(1, 5) == 3 && p != nullptr)
      p->send_message("make_damage", 7, km::send_options::dont_require_receiver);
  } else if (p != nullptr && (hit_radius <= 0.0f || km::distance(tf().position(), p->tf().position()) <= hit_radius)) {
    p->send_message("ChangeHealth", -damage, km::send_options::dont_require_receiver);
  }
  km::eng().destroy(owner());
}

void enemy_bullet_mover::OnTriggerEnter(km::physics::collider* other) {
  if (other == nullptr || !other->owner().compare_tag(tags::player)) return;
  other->owner().send_message("make_damage", damage, km::send_options::dont_require_receiver);
  if (is_rocket) {
    owner().send_message("show_explosion");
    owner().send_message("Active");
  }
}

}  // namespace kestrelmoor
