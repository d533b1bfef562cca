/*
 * Drives the vehicle to an end point chosen at start, stops it once it is near enough and has its
 * gun open fire; without an end point it fires at once. Damage and explode() share is_destroyed,
 * so the wreck and the GameManager count come once. A spawn id has to arrive before on_start to
 * choose the point.
 */
#include "opponents/humvee_controller.h"

#include "level/game_manager.h"
#include "opponents/class_of_trans.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/navigation.h"

namespace kestrelmoor {

namespace {
constexpr int humvee_check_every = 5;
}

void humvee_controller::on_start() {
  km::engine& e = km::eng();
  is_destroyed = false;
  const class_of_trans* ends = class_of_trans::find(e, tags::humvee_end_pos);
  const int n = ends != nullptr ? static_cast<int>(ends->trasn.size()) : 0;
  km::game_object* end = nullptr;
  // An id outside 0..n-1, such as the initial -1, falls back to a random point: with n = 3, id 2
  // takes the last point and id 3 a draw.
  if (n > 0)
    end = ends->trasn[static_cast<std::size_t>(my_pos_id >= 0 && my_pos_id < n ? my_pos_id : e.random().range(0, n))]
              .get();
  route_.attach(*this);
  if (end == nullptr) {
    km::log::error("{}: no end point tagged \"{}\"; it fires from where it is", describe(), tags::humvee_end_pos);
    open_fire();
    return;
  }
  destination = end->tf().position();
  route_.go(*this, destination);
  route_.set_speed(e.random().range(7.0f, 9.0f));
  is_moving = true;
  stopping_distance = e.random().range(5, 15);
}

void humvee_controller::on_update() {
  if (!is_moving || ++frame_counter < humvee_check_every) return;
  frame_counter = 0;
  if (km::distance(tf().position(), destination) > static_cast<float>(stopping_distance)) return;
  route_.stop();
  is_moving = false;
  open_fire();
}

void humvee_controller::open_fire() {
  if (km::game_object* w = weapon.get()) w->send_message("start_firing");
}

void humvee_controller::explode() {
  if (is_destroyed) return;
  is_destroyed = true;
  GameManager::humvee_destroyed += 1;
  if (destroyed_car) km::instantiate(destroyed_car, tf().position(), km::euler(tf().local_euler_angles()));
  km::eng().destroy(owner());
}

void humvee_controller::damage(int damage_amount) {
  if (is_destroyed) return;
  total_health -= damage_amount;
  // It takes a negative total to destroy it: hits adding up to 100 leave 0 and the vehicle stands,
  // 101 brings it down.
  if (total_health >= 0) return;
  explode();
  if (air_strike_explosion) km::instantiate(air_strike_explosion, tf().position(), km::identity());
}

}  // namespace kestrelmoor
