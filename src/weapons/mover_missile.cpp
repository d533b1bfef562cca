/*
 * Steers a rocket from two clocks: physics steps set its velocity along the nose, and frames turn
 * the nose towards Target, so a turn shows in the flight at the next step. Target may be given
 * from outside or found by seek(), and is dropped once it falls too far off the nose.
 */
#include "weapons/mover_missile.h"

#include <limits>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "weapons/damage.h"

namespace kestrelmoor {

namespace {
constexpr float arm_before_end = 0.5f;  // seconds before its end of life the warhead goes off
}

void MoverMissile::on_start() {
  timeCount = now();
  km::eng().destroy(owner(), LifeTime);
}

void MoverMissile::on_fixed_update() {
  auto* body = owner().get_component<km::physics::rigid_body>();
  if (body == nullptr) return;
  km::engine& e = km::eng();
  const float step = e.time().fixed_delta_time;
  km::random_source& rnd = e.random();
  // Set afresh each step, so noise does not pile up: Speed 80 at a 0.02 s step is 1.6 m/s before
  // noise.
  km::vec3 v = tf().forward() * Speed * step;
  v += km::vec3(rnd.range(-Noise.x, Noise.x), rnd.range(-Noise.y, Noise.y), rnd.range(-Noise.z, Noise.z));
  body->set_velocity(v);
  if (Speed < SpeedMax) Speed += SpeedMult * step;
}

void MoverMissile::on_update() {
  // With a LifeTime of 5 the warhead goes off at 4.5 s, ahead of the removal set in on_start,
  // which would show no blast.
  if (now() >= timeCount + LifeTime - arm_before_end) {
    if (auto* warhead = owner().get_component<Damage>()) warhead->Active();
  }
  if (const km::game_object* t = Target.get()) {
    const km::vec3 to = t->tf().position() - tf().position();
    if (km::sqr_magnitude(to) > 1e-12f) {
      const km::quat look = km::look_rotation(to);
      tf().set_rotation(km::slerp(tf().rotation(), look, km::eng().time().delta_time * Damping));
    }
    // A cosine of 0.5 lets go beyond 60 degrees.
    if (facing(t->tf().position()) < TargetLockDirection) Target = nullptr;
  } else if (Target.is_dead()) {
    Target = nullptr;
  }
  locked = static_cast<bool>(Target);
  if (Seeker) {
    timetorock += 1;
    // Counts frames, not seconds: at 40 the first search comes on the 41st frame, then repeats
    // while there is no target.
    if (timetorock > DurationLock && !Target) seek();
  }
}

void MoverMissile::seek() {
  km::engine& e = km::eng();
  float nearest = std::numeric_limits<float>::max();
  km::game_object* pick = nullptr;
  for (const std::string& tag : TargetTag) {
    for (km::game_object* o : e.find_all_with_tag(tag)) {
      const km::vec3 at = o->tf().position();
      const float d = km::distance(at, tf().position());
      if (d < static_cast<float>(DistanceLock) && facing(at) >= TargetLockDirection && d < nearest) {
        nearest = d;
        pick = o;
      }
    }
  }
  if (pick != nullptr) Target = pick;
}

}  // namespace kestrelmoor
