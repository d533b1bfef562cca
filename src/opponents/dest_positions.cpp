/*
 * Lends out firing points at random through one taken-flag per point, which on_create clears
 * before any are drawn.
 */
#include "opponents/dest_positions.h"

#include "opponents/enemy_movement1.h"
#include "platform/core/engine.h"

namespace kestrelmoor {

void dest_positions::on_create() { firing().clear_all(); }

void dest_positions::get_random_position_for_firing(enemy_movement1* movement_script, int recieve) {
  const point_reservation r = firing();
  const int drawn = r.draw_free(km::eng().random());
  if (drawn < 0 || movement_script == nullptr) return;
  // Given up after the draw, so the soldier cannot get its old point back; -1 means it held none.
  if (recieve != -1) r.set_taken(recieve, false);
  r.set_taken(drawn, true);
  movement_script->set_next_firing_pos_for_firing(dest_pos[static_cast<std::size_t>(drawn)].get(), drawn);
}

void dest_positions::release_firing_pos(int no) { firing().set_taken(no, false); }

}  // namespace kestrelmoor
