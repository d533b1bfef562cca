/*
 * Turns the object toward the shared target at start and again each frame. An instance that starts
 * while the target is empty fills in the main camera; without a target the rotation stays as it
 * is.
 */
#include "level/support/tvx_look_at.h"

#include "platform/render/camera.h"

namespace Tavix {

km::ref<km::game_object> TVXLookAt::targetCamera;

void TVXLookAt::on_start() {
  if (!targetCamera)
    if (km::camera* main = km::camera::main()) targetCamera = km::ref<km::game_object>(&main->owner());
  face();
}

void TVXLookAt::on_update() { face(); }

void TVXLookAt::face() {
  const km::game_object* target = targetCamera.get();
  if (target == nullptr) return;
  const km::vec3 to = target->tf().position() - tf().position();
  // Within 0.00001 units of the target there is no usable direction, so the last rotation is kept.
  if (km::sqr_magnitude(to) > 1e-10f) tf().set_rotation(km::look_rotation(to));
}

}  // namespace Tavix
