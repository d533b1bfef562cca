#include "weapons/damage.h"

#include <algorithm>
#include <vector>

#include "opponents/enemy_weapon_controller.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "weapons/damage_manager.h"
#include "weapons/struck_object.h"

namespace kestrelmoor {

namespace {
constexpr float effect_lifetime = 3.0f;  // seconds
constexpr float blast_lift = 3.0f;       // m below the centre the push is aimed from, so blasts lift
constexpr std::string_view particle_tag = "Particle";
constexpr std::string_view building_blocker_tag = "building_blocker";
}  // namespace

void Damage::on_start() { timetemp = km::eng().time().time; }

void Damage::on_update() {
  if (!HitedActive && km::eng().time().time >= timetemp + TimeActive) Active();
}

void Damage::Active() {
  // Contact, fuse and end of life can all fall in one frame; the warhead goes off once.
  if (went_off) return;
  went_off = true;
  // A rocket that goes off unseen would look like a dud: the detonation shows with the blast.
  show_explosion();
  if (Explosive) blast();
  km::eng().destroy(owner());
}

void Damage::blast() {
  const km::vec3 at = tf().position();
  std::vector<km::game_object*> hurt;
  std::vector<km::physics::rigid_body*> pushed;
  for (km::physics::collider* c : km::physics::overlap_sphere(at, ExplosionRadius)) {
    // A target made of several colliders is one target: it is hurt and pushed once.
    km::physics::rigid_body* body = c->attached_rigid_body();
    km::game_object* o = body != nullptr ? &body->owner() : &c->owner();
    if (std::find(hurt.begin(), hurt.end(), o) == hurt.end()) {
      hurt.push_back(o);
      if (auto* health = o->get_component<DamageManager>()) health->ApplyDamage(DamageBase::Damage);
    }
    if (body != nullptr && std::find(pushed.begin(), pushed.end(), body) == pushed.end()) {
      pushed.push_back(body);
      body->add_explosion_force(ExplosionForce, at, ExplosionRadius, blast_lift);
    }
  }
}

void Damage::bring_down(km::game_object& vehicle) {
  // A helicopter that has exploded does not hover on: it falls as one the rifle brought down
  // (and crashes where it lands), and its guns fall silent.
  if (auto* body = vehicle.get_component<km::physics::rigid_body>()) {
    body->set_is_kinematic(false);
    body->set_use_gravity(true);
  }
  for (auto* gun : vehicle.get_components_in_children<enemy_weapon_controller>(true)) gun->set_enabled(false);
}

void Damage::show_explosion() {
  // The vehicles' rockets ask for it and then go off: one detonation, one effect.
  if (shown || !Effect) return;
  shown = true;
  if (km::game_object* fx = km::instantiate(Effect, tf().position(), tf().rotation()))
    km::eng().destroy(*fx, effect_lifetime);
}

void Damage::OnCollisionEnter(const km::ray_hit& hit) {
  km::game_object* other = struck_object(hit);
  if (other == nullptr) return;
  // A rocket leaving the launcher may brush the rig that fired it.
  if (fired_by(*other, Owner.get())) return;

  if (HitedActive && !other->compare_tag(particle_tag) && !other->compare_tag(owner().tag())) {
    if (!Explosive)
      if (auto* health = other->get_component<DamageManager>()) health->ApplyDamage(DamageBase::Damage);
    Active();
  }
  if (other->compare_tag(tags::enemy)) {
    other->send_message("explode");
    bring_down(*other);
  }
  if (other->compare_tag(building_blocker_tag)) Active();
  if (DamageBase::Damage > heavy_damage) {
    const km::vec3 at = tf().position();
    // Foot soldiers have no answer to a blast (only the standing shooters fall to it), so none
    // is required.
    for (km::game_object* s : km::eng().find_all_with_tag(tags::enemy_soldier))
      s->send_message("explode", at, km::send_options::dont_require_receiver);
  }
}

}  // namespace kestrelmoor
