/*
 * Plays out a detonation: two of the three types do their whole work once in on_start, from where
 * the object stands at that moment, while FlashLight works frame by frame. They share no state,
 * just the random clip picker. Nothing here hurts a target, and the fragments alone are given an
 * end of life.
 */
#include "weapons/explosion.h"

#include <algorithm>

#include "frontend/game_manager1.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"

namespace kestrelmoor {

namespace {
constexpr float explosion_lift = 3.0f;  // m below the centre the push is aimed from

void play_one_of(const std::vector<km::asset_ref<km::audio_clip>>& clips, const km::vec3& at) {
  if (clips.empty()) return;
  // The pick counts on the integer range leaving out its upper bound: three clips give 0, 1 or 2.
  const int pick = km::eng().random().range(0, static_cast<int>(clips.size()));
  km::audio::play_clip_at_point(clips[static_cast<std::size_t>(pick)], at);
}
}  // namespace

void Explosion::on_start() {
  const km::vec3 at = tf().position();
  const std::vector<km::physics::collider*> near = km::physics::overlap_sphere(at, static_cast<float>(Radius));
  play_one_of(Sounds, at);
  std::vector<km::physics::rigid_body*> pushed;
  for (km::physics::collider* c : near) {
    km::physics::rigid_body* body = c->attached_rigid_body();
    // A body of several colliders is pushed once.
    if (body == nullptr || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    body->add_explosion_force(static_cast<float>(Force), at, static_cast<float>(Radius), explosion_lift);
  }
}

void ExplosionObject::on_start() {
  const km::vec3 at = tf().position();
  // At zero volume the fragments still fly, silently.
  if (GameManager1::sound_volume > 0.0f) play_one_of(Sounds, at);
  if (!Prefab) return;
  km::random_source& rnd = km::eng().random();
  for (int i = 0; i < Num; ++i) {
    // Whole numbers divided by ten scatter the fragments in steps of 0.1, up to about 1 m sideways
    // and 2 m upwards.
    const km::vec3 offset(static_cast<float>(rnd.range(-10, 10)) / 10.0f,
                          static_cast<float>(rnd.range(-10, 20)) / 10.0f,
                          static_cast<float>(rnd.range(-10, 10)) / 10.0f);
    km::game_object* part = km::instantiate(Prefab, at + offset, tf().rotation());
    // A fragment that cannot be made ends the burst.
    if (part == nullptr) return;
    km::eng().destroy(*part, LifeTimeObject);
    // Without RandomScale, Scale is used as it stands; a size below 1 leaves the prefab's own
    // scale.
    const int size = RandomScale ? rnd.range(1, Scale) : Scale;
    if (size >= 1) part->tf().set_local_scale(km::vec3(static_cast<float>(size)));
    if (auto* body = part->get_component<km::physics::rigid_body>())
      body->add_force(
          km::vec3(rnd.range(-Force.x, Force.x), rnd.range(-Force.y, Force.y), rnd.range(-Force.z, Force.z)));
  }
}

void FlashLight::on_update() {
  // A light below nothing would darken the scene around the blast.
  if (auto* l = owner().get_component<km::light>())
    l->intensity = std::max(0.0f, l->intensity - LightMult * km::eng().time().delta_time);
}

}  // namespace kestrelmoor
