/*
 * Turns a ray hit into the object to be held as struck, and tests by the transform tree whether an
 * object belongs to a shooter.
 */
#include "weapons/struck_object.h"

#include "platform/physics/physics.h"

namespace kestrelmoor {

km::game_object* struck_object(const km::ray_hit& hit) {
  if (auto* c = dynamic_cast<km::physics::collider*>(hit.collider.get()))
    if (km::physics::rigid_body* body = c->attached_rigid_body()) return &body->owner();
  return hit.object.get();
}

bool fired_by(const km::game_object& o, const km::game_object* owner) {
  if (owner == nullptr) return false;
  return &o == owner || o.tf().is_child_of(owner->tf());
}

}  // namespace kestrelmoor
