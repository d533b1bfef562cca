// The focus aid on the main camera: turned toward a chosen soldier or civilian, it narrows the
// view onto it; let go, it swings back to the player and widens to its own field of view.
#pragma once

#include "platform/core/component.h"

namespace km {
class camera;
}

namespace Tavix {

class TVXWaypoint;

class FocusOnEnemy : public km::behaviour {
  KM_COMPONENT(FocusOnEnemy, km::behaviour)
 public:
  float fieldOfViewToSet = 40.0f;    // degrees while focusing
  float fieldOfViewSetSpeed = 1.0f;  // degrees per second narrowing; widening is 5 times faster
  float damping = 5.0f;              // turning rate toward the focus object
  // Where the camera returns to; the root of the camera's object when not authored.
  km::ref<km::game_object> player;

  // Run time.
  km::ref<km::game_object> objectToFocusOn;
  bool canLook = false;               // focusing is on
  bool nowLook = false;               // turning is on
  bool canChangeFieldOfView = false;  // the field of view still changes
  float defaultFieldOFView = 60.0f;   // the camera's at start
  km::ref<km::camera> myCamera;

  void on_start() override;
  void on_update() override;

  // Focuses on entry `index` of the waypoint's civilians or enemies; returns the part the
  // target marker should follow, or null when there is no such entry.
  km::game_object* SetEnemyObjectToFocusOn(TVXWaypoint* waypoint, int index, bool isCivilian);
  void Defocus();
  // Turns toward the point by at most frame time × damping degrees.
  void SmoothLook(km::vec3 newDirection);
};

}  // namespace Tavix
