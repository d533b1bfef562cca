/*
 * Pushes the object's rigid body once with throwPower; the force mode makes the speed gained
 * depend on the body's mass.
 */
#include "opponents/tvx_throw.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"

namespace Tavix {

void TVXThrow::on_start() {
  if (throwAtStart) Throw();
}

void TVXThrow::Throw() {
  auto* body = owner().get_component<km::physics::rigid_body>();
  if (body == nullptr) {
    km::log::error("TVXThrow on \"{}\" has no rigid_body to push; add one to the object", owner().path());
    return;
  }
  body->add_force(throwPower, km::physics::force_mode::force);
}

}  // namespace Tavix
