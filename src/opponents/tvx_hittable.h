// Anything of a rail level that reacts to a hit: an effect where it was struck, a one-frame
// emission flash on its renderer, and a note of which player hit it (for the bonus paid when a
// destroyable dies).
#pragma once

#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/color.h"

namespace km {
class renderer;
struct ray_hit;
}  // namespace km

namespace Tavix {

class TVXPlayer;
class TVXProjectile;

class TVXHittable : public km::behaviour {
  KM_COMPONENT(TVXHittable, km::behaviour)
 public:
  km::asset_ref<km::prefab> hitEffect;  // optional
  bool attachHitEffect = true;          // the effect becomes a child, keeping its world placement
  km::color hitFlashColor{0.5f, 0.5f, 0.5f, 0.5f};
  km::color defaultColor{0.0f, 0.0f, 0.0f, 0.0f};  // internal: the emission put back after a flash
  km::ref<km::renderer> flashObject;               // optional
  km::ref<TVXPlayer> hitByPlayer;                  // internal

  // Struck by a ray (message "HitObject", sent upwards from the hit collider).
  void HitObject(const km::ray_hit& hit);
  // Reached by an enemy projectile (the cover the player hides behind).
  void HitObject(TVXProjectile* projectile);
  // One frame of `hitFlashColor` on the flash renderer's emission (routine "FlashObject").
  km::routine FlashObject();
  void SetHitter(TVXPlayer* player);

 protected:
  void spawn_hit_effect(const km::vec3& at, const km::quat& facing);
};

}  // namespace Tavix
