/*
 * Turns and zooms a camera onto an object taken from a waypoint entry, and brings it back when the
 * focus ends. SetEnemyObjectToFocusOn() stores the object and raises the flags that on_update()
 * acts on each frame. Once Defocus() clears canLook, or the object is gone, on_update() moves the
 * camera to the return point and widens the view to the value read in on_start().
 */
#include "level/focus_on_enemy.h"

#include "level/tvx_waypoint.h"
#include "opponents/civilian.h"
#include "opponents/enemy_attacking_1.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace Tavix {

namespace {

float frame_time() { return km::eng().time().delta_time; }

}  // namespace

void FocusOnEnemy::on_start() {
  // An authored return point wins: the camera rides on the player's head, which is no root.
  if (!player) player = km::ref<km::game_object>(&tf().root().owner());
  myCamera = km::ref<km::camera>(owner().get_component<km::camera>());
  if (km::camera* c = myCamera.get()) defaultFieldOFView = c->field_of_view();
}

void FocusOnEnemy::on_update() {
  const float dt = frame_time();
  km::camera* cam = myCamera.get();
  km::transform& t = tf();
  if (canLook && objectToFocusOn) {
    const km::vec3 to = objectToFocusOn->tf().position() - t.position();
    // A squared length under 1e-10 means the points are less than 0.00001 units apart, which gives
    // no usable direction to look in.
    if (nowLook && km::sqr_magnitude(to) >= 1e-10f)
      t.set_rotation(km::slerp(t.rotation(), km::look_rotation(to), dt * damping));
    if (canChangeFieldOfView && cam != nullptr) {
      // With a view of 60, a goal of 30 and a speed of 20, a 0.1 s frame gives 58. The step that
      // reaches the goal is clamped to it and ends the zoom.
      float fov = cam->field_of_view() - fieldOfViewSetSpeed * dt;
      if (fov <= fieldOfViewToSet) {
        fov = fieldOfViewToSet;
        canChangeFieldOfView = false;
      }
      cam->set_field_of_view(fov);
    }
    return;
  }
  if (km::game_object* home = player.get()) {
    // The frame time itself is the step limit, so the camera returns at no more than one unit per
    // second.
    t.set_position(km::move_towards(t.position(), home->tf().position(), dt));
    const km::vec3 to = home->tf().position() - t.position();
    if (km::sqr_magnitude(to) >= 1e-10f) t.set_rotation(km::slerp(t.rotation(), km::look_rotation(to), dt));
  }
  t.set_local_euler_angles(km::vec3(0.0f));
  if (cam != nullptr) {
    float fov = cam->field_of_view() + fieldOfViewSetSpeed * 5.0f * dt;
    if (fov >= defaultFieldOFView) {
      fov = defaultFieldOFView;
      canChangeFieldOfView = false;
    }
    cam->set_field_of_view(fov);
  }
}

// The camera looks at objToFocusOn, while the caller gets objToTarget. Each early return comes
// before any member is changed, so a refused request leaves the current focus alone. Null can also
// come back after the focus was taken, if objToTarget is empty.
km::game_object* FocusOnEnemy::SetEnemyObjectToFocusOn(TVXWaypoint* waypoint, int index, bool isCivilian) {
  if (waypoint == nullptr) return nullptr;
  const auto& list = isCivilian ? waypoint->civilians : waypoint->enemies;
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  km::game_object* entry = list[static_cast<std::size_t>(index)].get();
  if (entry == nullptr) return nullptr;
  km::game_object* target = nullptr;
  if (isCivilian) {
    const auto* c = entry->get_component<kestrelmoor::Civilian>();
    if (c == nullptr) return nullptr;
    objectToFocusOn = c->objToFocusOn;
    target = c->objToTarget.get();
  } else {
    const auto* ai = entry->get_component<kestrelmoor::enemy_attacking_1>();
    if (ai == nullptr) return nullptr;
    objectToFocusOn = ai->objToFocusOn;
    target = ai->objToTarget.get();
  }
  canLook = nowLook = canChangeFieldOfView = true;
  return target;
}

void FocusOnEnemy::Defocus() { canLook = false; }

// Despite its name, newDirection is a world position. Each call turns by one frame's step, so the
// caller repeats it until the turn is done.
void FocusOnEnemy::SmoothLook(km::vec3 newDirection) {
  const km::vec3 to = newDirection - tf().position();
  if (km::sqr_magnitude(to) < 1e-10f) return;
  tf().set_rotation(km::rotate_towards(tf().rotation(), km::look_rotation(to), frame_time() * damping));
}

}  // namespace Tavix
