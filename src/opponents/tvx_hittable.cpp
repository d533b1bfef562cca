#include "opponents/tvx_hittable.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "opponents/tvx_projectile.h"
#include "platform/core/engine.h"
#include "platform/core/message.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace Tavix {

void TVXHittable::spawn_hit_effect(const km::vec3& at, const km::quat& facing) {
  if (!hitEffect) return;
  km::game_object* fx = km::instantiate(hitEffect, at, facing);
  if (fx != nullptr && attachHitEffect) fx->tf().set_parent(&tf(), true);
}

void TVXHittable::HitObject(const km::ray_hit& hit) {
  // A hit record without a normal (a cast that started inside the collider) faces nowhere in
  // particular; the effect keeps the world's axes then.
  const km::quat facing = km::sqr_magnitude(hit.normal) > 1e-12f ? km::look_rotation(hit.normal) : km::identity();
  spawn_hit_effect(hit.point, facing);
  start_routine("FlashObject", FlashObject());
}

void TVXHittable::HitObject(TVXProjectile* projectile) {
  if (projectile != nullptr) spawn_hit_effect(projectile->tf().position(), projectile->tf().rotation());
  // A routine cannot run on an inactive object; the cover may be hidden while still referenced.
  if (owner().active_in_hierarchy()) start_routine("FlashObject", FlashObject());
}

km::routine TVXHittable::FlashObject() {
  if (km::renderer* r = flashObject.get()) {
    km::material& m = r->get_material();
    defaultColor = m.get_color("_EmissionColor");
    m.set_color("_EmissionColor", hitFlashColor);
  }
  co_await km::wait_seconds{km::eng().time().delta_time};
  if (km::renderer* r = flashObject.get()) r->get_material().set_color("_EmissionColor", defaultColor);
}

void TVXHittable::SetHitter(TVXPlayer* player) { hitByPlayer = player; }

}  // namespace Tavix
