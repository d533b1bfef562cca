/*
 * Makes a fork's arrow work: once taken, it hands its target waypoint to the controller and
 * destroys itself. The camera object and the controller are found at start and kept in static
 * references, so Pickup can only send the player on if an arrow's on_start has found a controller.
 */
#include "level/tvx_waypoint_arrow.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_waypoint.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace Tavix {

km::ref<km::game_object> TVXWaypointArrow::cameraObject;
km::ref<TVXGameController> TVXWaypointArrow::gameController;

void refresh_shared_lookups(km::ref<km::game_object>& camera_object, km::ref<TVXGameController>& controller) {
  // Only an empty reference is searched for, so a failed search is tried again by the next caller.
  if (!camera_object) {
    if (km::camera* main = km::camera::main()) camera_object = km::ref<km::game_object>(&main->owner());
  }
  if (!controller) controller = km::ref<TVXGameController>(km::eng().find_object_of_type<TVXGameController>());
}

void face_camera(km::game_object& self, const km::ref<km::game_object>& camera_object) {
  const km::game_object* cam = camera_object.get();
  if (cam == nullptr) return;
  const km::vec3 to = cam->tf().position() - self.tf().position();
  // Closer than 0.00001 units there is no usable direction, so the old rotation stays.
  if (km::sqr_magnitude(to) < 1e-10f) return;
  self.tf().set_rotation(km::look_rotation(to));
}

void TVXWaypointArrow::on_start() {
  start_position_ = tf().position();
  start_rotation_ = tf().rotation();
  refresh_shared_lookups(cameraObject, gameController);
}

void TVXWaypointArrow::on_update() {
  if (lookAtCamera) face_camera(owner(), cameraObject);
}

void TVXWaypointArrow::Pickup() {
  if (isPickedup) return;
  // Set before the message goes out, so a second tap cannot send the player on twice.
  isPickedup = true;
  if (TVXGameController* c = gameController.get()) {
    c->owner().send_message("MoveToWaypoint", km::ref<km::component>(targetWaypoint.get()));
  }
  if (pickupEffect) km::instantiate(pickupEffect, tf().position(), tf().rotation());
  km::eng().destroy(owner());
}

}  // namespace Tavix
