// The wandering points of a level (on the object tagged "dest_wand"), each held by at most one
// soldier at a time.
#pragma once

#include <vector>

#include "opponents/point_reservation.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class enemy_movement1;
class enemy_movement2;

class position_distributor : public km::component {
  KM_COMPONENT(position_distributor, km::component)
 public:
  std::vector<km::ref<km::game_object>> wandering_pos;
  std::vector<bool> pos_free_lock_wand;  // internal: one taken-flag per wandering point
  // internal: the firing points of dest_positions as they were at creation, for release_attacking_pos
  std::vector<km::ref<km::game_object>> attacking_pos;
  std::vector<bool> pos_free_lock_attacking;

  void on_create() override;

  // A free wandering point for the soldier, which gives up `recieve` (its previous index, -1 for
  // none) once the new one is drawn. Nothing is handed out when every point is held.
  void get_random_position(enemy_movement1* move_script, int recieve);
  // One draw; the soldier checks the flag itself and asks again when the point is held.
  void get_random_pos_2(enemy_movement2* move_script, int recieve);
  void release_wand_pos(int no);
  void release_attacking_pos(int no);

  point_reservation wandering() { return {&wandering_pos, &pos_free_lock_wand}; }
};

}  // namespace kestrelmoor
