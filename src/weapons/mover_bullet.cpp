/*
 * Sets a projectile's velocity, or its heading, at each physics step until its lifetime removes
 * it.
 */
#include "weapons/mover_bullet.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace kestrelmoor {

void MoverBullet::on_start() { km::eng().destroy(owner(), static_cast<float>(Lifetime)); }

void MoverBullet::on_fixed_update() {
  if (auto* body = owner().get_component<km::physics::rigid_body>()) {
    if (!RigidbodyProjectile) {
      body->set_velocity(tf().forward() * Speed);
    } else {
      const km::vec3 v = body->velocity();
      // A body almost at rest has no direction to look along, so it keeps its heading.
      if (km::sqr_magnitude(v) > 1e-12f) tf().set_rotation(km::look_rotation(v));
    }
  }
  if (Speed < SpeedMax) Speed += SpeedMult * km::eng().time().fixed_delta_time;
}

}  // namespace kestrelmoor
