// What a projectile struck: the object carrying the rigid body the touched collider belongs to
// (a helicopter, not the hull part its colliders sit on), or the collider's own object.
#pragma once

#include "platform/core/game_object.h"
#include "platform/core/message.h"

namespace kestrelmoor {

km::game_object* struck_object(const km::ray_hit& hit);
// Whether `o` is the shooter `owner` or a part of it.
bool fired_by(const km::game_object& o, const km::game_object* owner);

}  // namespace kestrelmoor
