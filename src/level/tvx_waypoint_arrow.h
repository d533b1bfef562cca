// The arrow offered at a fork: tapping it sends the player along its branch.
#pragma once

#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace Tavix {

class TVXGameController;
class TVXPlayer;
class TVXWaypoint;

class TVXWaypointArrow : public km::behaviour {
  KM_COMPONENT(TVXWaypointArrow, km::behaviour)
 public:
  km::ref<TVXWaypoint> targetWaypoint;  // internal: set by the controller
  bool isPickedup = false;              // internal
  km::asset_ref<km::prefab> pickupEffect;
  bool lookAtCamera = false;

  // Shared by every arrow: looked up by the first one that starts, kept while they exist.
  static km::ref<km::game_object> cameraObject;
  static km::ref<TVXGameController> gameController;

  void on_start() override;
  void on_update() override;
  // The tap-to-take ray sends "Pickup" with the tapping player; an arrow has no use for it.
  void Pickup();

 private:
  km::vec3 start_position_{0.0f};
  km::quat start_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Finds the main camera's object and the scene's controller for arrows and pickups.
void refresh_shared_lookups(km::ref<km::game_object>& camera_object, km::ref<TVXGameController>& controller);
// Turns `self` so that its forward axis points at the camera object.
void face_camera(km::game_object& self, const km::ref<km::game_object>& camera_object);

}  // namespace Tavix
