#include "level/tvx_waypoint.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace Tavix {

// A fresh waypoint continues nowhere yet but has one slot for the author to fill.
TVXWaypoint::TVXWaypoint() : nextWaypoint(1) {}

void TVXWaypoint::on_create() {
  if (km::camera* c = owner().get_component<km::camera>()) c->set_enabled(false);
}

}  // namespace Tavix
