/*
 * Finds the main camera's object, preferring the active camera component over the tag, and sends
 * it the click message; without such an object a click does nothing.
 */
#include "frontend/lookups.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace kestrelmoor {

km::game_object* find_main_camera_object() {
  if (km::camera* c = km::camera::main()) return &c->owner();
  return km::eng().find_with_tag(tags::main_camera);
}

void click() {
  if (km::game_object* cam = find_main_camera_object())
    cam->send_message("Click", {}, km::send_options::dont_require_receiver);
}

}  // namespace kestrelmoor
