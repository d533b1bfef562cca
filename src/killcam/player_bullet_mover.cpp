/*
 * Flies a bullet in a straight line to a fixed point, settles the hit there once and then destroys
 * its own object. Damage goes by message to a target tagged as an enemy. Such a hit also raises
 * the alarm flag shared through Gun and rouses the enemies, unless the flag is already up.
 */
#include "killcam/player_bullet_mover.h"

#include "killcam/lookups.h"
#include "platform/core/engine.h"
#include "sniper/gun.h"

namespace kestrelmoor {

namespace {
constexpr float arrived_within = 0.00001f;
}

void player_bullet_mover::on_start() {
  if (km::game_object* g = km::eng().find_with_tag(tags::gun)) gun = km::ref<Gun>(g->get_component<Gun>());
  if (km::distance(target, km::vec3(0.0f)) < arrived_within) {
    // No target was given: a bullet with nowhere to go is removed.
    arrived_ = true;
    km::eng().destroy(owner());
    return;
  }
  if (km::distance(target, tf().position()) > 0.0f) tf().look_at(target);
}

void player_bullet_mover::on_update() {
  if (arrived_) return;
  if (km::distance(tf().position(), target) < arrived_within) {
    arrived_ = true;
    km::game_object* hit = target_object.get();
    if (hit != nullptr && (hit->compare_tag(tags::enemy) || hit->compare_tag(tags::enemy_soldier))) {
      hit->send_message("damage_is", damage_is);
      if (!Gun::flag_alarmed) {
        Gun::flag_alarmed = true;
        if (Gun* g = gun.get()) g->alarm_enemies();
      }
    }
    km::eng().destroy(owner());
    return;
  }
  // The step scales with frame time: at 300 units per second, a 0.02 s frame moves the bullet at
  // most 6 units.
  tf().set_position(km::move_towards(tf().position(), target, flight_speed * km::eng().time().delta_time));
}

}  // namespace kestrelmoor
