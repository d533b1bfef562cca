/*
 * Hands wandering points to soldiers through shared flags, in two ways: get_random_position marks
 * the drawn point itself, while get_random_pos_2 passes on one draw unmarked. on_create has to run
 * first, since it clears the flags and copies the firing points.
 */
#include "opponents/position_distributor.h"

#include "opponents/dest_positions.h"
#include "opponents/enemy_movement1.h"
#include "opponents/enemy_movement2.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"

namespace kestrelmoor {

void position_distributor::on_create() {
  wandering().clear_all();
  if (km::game_object* o = km::eng().find_with_tag(tags::dest_pos))
    if (auto* d = o->get_component<dest_positions>()) attacking_pos = d->dest_pos;
  // False means free, despite the name; empty when no points were copied.
  pos_free_lock_attacking.assign(attacking_pos.size(), false);
}

void position_distributor::get_random_position(enemy_movement1* move_script, int recieve) {
  const point_reservation r = wandering();
  const int drawn = r.draw_free(km::eng().random());
  if (drawn < 0 || move_script == nullptr) return;
  if (recieve != -1) r.set_taken(recieve, false);
  r.set_taken(drawn, true);
  move_script->set_next_firing_pos(wandering_pos[static_cast<std::size_t>(drawn)].get(), drawn);
}

void position_distributor::get_random_pos_2(enemy_movement2* move_script, int recieve) {
  const point_reservation r = wandering();
  if (r.size() == 0 || move_script == nullptr) return;
  const int drawn = km::eng().random().range(0, r.size());
  // Giving up the old point before the count below means a soldier that held a valid one is not
  // told that nothing is free, since its own point is now clear.
  if (recieve != -1) r.set_taken(recieve, false);
  // The soldier asks again whenever its draw is held; with nothing free it would ask for ever.
  if (r.free_count() == 0) {
    move_script->no_free_point();
    return;
  }
  move_script->next_pos_is(wandering_pos[static_cast<std::size_t>(drawn)].get(), drawn);
}

void position_distributor::release_wand_pos(int no) { wandering().set_taken(no, false); }

void position_distributor::release_attacking_pos(int no) {
  point_reservation{&attacking_pos, &pos_free_lock_attacking}.set_taken(no, false);
}

}  // namespace kestrelmoor
