// Keepers of the menu's lists. ScrollRectSnap_vertical springs a vertical list back when it was
// dragged past either end. levelSelection_Scroll is the level road: its entries carry 2D box
// colliders; shown, it glides toward the end until the player's newest level reaches the
// road's centre marker, then keeps the road between its ends like the vertical keeper.
// Both leave the list alone while the player drags it (StartDrag / EndDrag).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics2d/physics2d.h"

namespace kestrelmoor {

class ScrollRectSnap_vertical : public km::behaviour {
  KM_COMPONENT(ScrollRectSnap_vertical, km::behaviour)
 public:
  km::ref<km::game_object> panel;              // the moving list
  std::vector<km::ref<km::game_object>> bttn;  // its buttons, top to bottom
  bool dragging = false;

  void on_update() override;
  void StartDrag() { dragging = true; }
  void EndDrag() { dragging = false; }
};

enum class Scroll_Type { HORIZONTAL = 0, VERTICAL = 1 };

class levelSelection_Scroll : public km::behaviour {
  KM_COMPONENT(levelSelection_Scroll, km::behaviour)
 public:
  Scroll_Type Scroll_Type_ = Scroll_Type::HORIZONTAL;  // content: "Scroll_Type"
  km::ref<km::physics2d::collider_2d> mid_coll;        // marks the road's centre
  std::vector<km::ref<km::game_object>> unlocked;      // entries by button number, index 1 up
  km::ref<km::game_object> panel;                      // the moving road
  std::vector<km::ref<km::game_object>> bttn;          // its entries, first to last
  bool dragging = false;
  int unlocked_level_number = 0;  // internal: the entry of the player's newest level
  float coll_size_x = 0.0f;       // internal: the entries' box size
  float coll_size_y = 0.0f;
  float speed = 1.0f;
  bool start = false;  // internal: still gliding toward the newest level

  void on_enable() override;
  void on_disable() override;
  void on_update() override;
  void StartDrag() { dragging = true; }
  void EndDrag() { dragging = false; }

 private:
  km::game_object* entry(int n) const;
  void move_toward(float target);
  float along(const km::game_object& o) const;  // the local coordinate on the road's axis
  bool newest_has_collider_ = false;
  std::uint64_t enabled_frame_ = 0;
};

}  // namespace kestrelmoor
