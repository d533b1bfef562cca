// The firing points of a level (on the object tagged "dest_pos"), each held by at most one
// soldier at a time; a target_properties on a point says what cover it is.
#pragma once

#include <vector>

#include "opponents/point_reservation.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class enemy_movement1;

class dest_positions : public km::component {
  KM_COMPONENT(dest_positions, km::component)
 public:
  std::vector<km::ref<km::game_object>> dest_pos;
  std::vector<bool> pos_free_lock_fired;  // internal: one taken-flag per firing point

  void on_create() override;

  // A free firing point for the soldier, which gives up `recieve` once the new one is drawn.
  // Nothing is handed out when every point is held.
  void get_random_position_for_firing(enemy_movement1* movement_script, int recieve);
  // A dead soldier's point is free again, so that later waves find room.
  void release_firing_pos(int no);

  point_reservation firing() { return {&dest_pos, &pos_free_lock_fired}; }
};

}  // namespace kestrelmoor
