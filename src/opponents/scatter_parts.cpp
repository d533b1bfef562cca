/*
 * At start, gives each listed part that has a rigid body a single push; empty entries are passed
 * over silently, and a missing body is logged without stopping the rest.
 */
#include "opponents/scatter_parts.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

namespace kestrelmoor {

float ScatterParts::GetForceToApply(float minimum, float maximum) { return km::eng().random().range(minimum, maximum); }

void ScatterParts::on_start() {
  for (const km::ref<km::game_object>& part : partsToScatter) {
    km::game_object* o = part.get();
    if (o == nullptr) continue;
    auto* body = o->get_component<km::physics::rigid_body>();
    if (body == nullptr) {
      km::log::info("Rigid Body is not found on {}", o->name());
      continue;
    }
    km::vec3 push = o->tf().position();
    // An axis left off still pushes with the plain coordinate: a part at x = 3 gets 3, or 0 to 30
    // with the axis on and the default forces.
    if (x) push.x *= GetForceToApply(minimumForce, maximumForce);
    if (y) push.y *= GetForceToApply(minimumForce, maximumForce);
    if (z) push.z *= GetForceToApply(minimumForce, maximumForce);
    body->add_force(push, km::physics::force_mode::force);
  }
}

}  // namespace kestrelmoor
