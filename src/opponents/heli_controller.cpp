#include "opponents/heli_controller.h"

#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "level/lookups.h"
#include "opponents/class_of_trans.h"
#include "opponents/lookups.h"
#include "opponents/type_seam.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/physics/physics.h"
#include "platform/prefs/current_prefs.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float flight_speed = 8.0f;            // units per second along its own forward axis
constexpr float flight_turn = 0.03f;            // spherical interpolation factor per frame
constexpr float aim_turn = 0.06f;               // per frame while turning to the player
constexpr float heli_arrival_distance = 20.0f;  // units from the destination where it stops flying
constexpr int frames_before_arrival = 7;        // it may not stop before its seventh flying frame
constexpr float facing_dot = 0.95f;             // cosine between its forward axis and the player

bool tutorial_running() {
  const auto v = km::static_fields::instance().get("tutorials.is_tut_running");
  const bool* on = v ? std::get_if<bool>(&*v) : nullptr;
  return on != nullptr && *on;
}
}  // namespace

void heli_controller::on_start() {
  km::engine& e = km::eng();
  const bool show = tutorial_running() && km::prefs().get_int(profile_keys::tutorials) != 9;
  for (const km::ref<km::game_object>& m : tutorial_material)
    if (km::game_object* o = m.get()) o->set_active(show);
  player = e.find_with_tag(tags::player);
  const class_of_trans* list = class_of_trans::find(e, tags::heli_dest_pos);
  const int n = list != nullptr ? static_cast<int>(list->trasn.size()) : 0;
  if (n > 0) {
    const int i = my_pos_id >= 0 && my_pos_id < n ? my_pos_id : e.random().range(0, n);
    destination = list->trasn[static_cast<std::size_t>(i)];
  }
  if (destination) {
    flying = true;
  } else {
    // Nowhere to fly to: it turns to the player from where it is and fires.
    km::log::error("{}: no destinations tagged \"{}\"; it fires from where it is", describe(), tags::heli_dest_pos);
    need_rotation = true;
  }
  total_health = 24;
}

void heli_controller::on_update() {
  km::engine& e = km::eng();
  const float dt = e.time().delta_time;
  // The turns are by a factor per frame, not per second: a frozen game must not turn them on.
  if (dt <= 0.0f) return;
  // Brought down by the rifle, it falls under gravity from then on. Flown on by hand, it would be
  // moved through the ground it falls onto (the physics meets a body that is placed past the
  // ground, never one that moves into it) and fall for ever, uncounted, with the level unwinnable.
  if (const auto* body = owner().get_component<km::physics::rigid_body>();
      body != nullptr && body->use_gravity() && !body->is_kinematic()) {
    flying = false;
    need_rotation = false;
    return;
  }
  if (flying) {
    ++frame_counter;
    km::game_object* d = destination.get();
    if (d == nullptr) {
      flying = false;
      return;
    }
    const km::vec3 to = d->tf().position() - tf().position();
    if (km::sqr_magnitude(to) > 1e-12f)
      tf().set_rotation(km::slerp(tf().rotation(), km::look_rotation(to), flight_turn));
    tf().set_position(tf().position() + tf().forward() * (flight_speed * dt));
    need_rotation = true;
    if (frame_counter >= frames_before_arrival &&
        km::distance(tf().position(), d->tf().position()) < heli_arrival_distance)
      flying = false;
    return;
  }
  if (!need_rotation) return;
  km::game_object* p = player.get();
  if (p == nullptr) return;
  const km::vec3 to = p->tf().position() - tf().position();
  if (km::sqr_magnitude(to) > 1e-12f) tf().set_rotation(km::slerp(tf().rotation(), km::look_rotation(to), aim_turn));
  const km::vec3 dir = km::magnitude(to) < 0.00001f ? km::vec3(0.0f) : km::normalized(to);
  if (km::dot(tf().forward(), dir) > facing_dot) {
    tf().look_at(p->tf().position());
    need_rotation = false;
    if (km::game_object* w = weapon.get()) w->send_message("start_firing");
  }
}

void heli_controller::OnCollisionEnter(const km::ray_hit& hit) {
  // Once it has crashed it lies still; a wreck that bounces does not blow up again.
  if (!enabled()) return;
  if (Explosion) km::instantiate(Explosion, tf().position(), km::identity());
  if (hit.object == nullptr) return;
  // Ground tagged "sand" ends the flight. A helicopter the rifle brought down (its body falls
  // under gravity from then on) ends it wherever it lands: shot down over a roof or the plain
  // ground it would otherwise lie there uncounted, and the level could never be won.
  const auto* body = owner().get_component<km::physics::rigid_body>();
  const bool falling = body != nullptr && body->use_gravity();
  if (!hit.object->compare_tag(tags::sand) && !falling) return;
  crash_on_ground();
}

void heli_controller::crash_on_ground() {
  km::engine& e = km::eng();
  if (km::game_object* voice = find_voice_object()) voice->send_message("heli_destroy_sound_func");
  if (tutorial_running() && km::prefs().get_int(profile_keys::tutorials) == 5) {
    if (km::game_object* t = e.find_with_tag("Tutorials"))
      if (km::component* tut = find_component_named(*t, "tutorials")) call_handler(*tut, "heli_tut_end");
  }
  stop_rotors();
  owner().set_tag(tags::untagged);
  if (auto* a = owner().get_component<km::audio_source>()) a->stop();
  explode();
  set_enabled(false);
}

// Only its own fans stop: another helicopter still in the air keeps its rotors turning.
void heli_controller::stop_rotors() {
  auto stop_on = [](km::game_object& o) {
    if (km::component* c = find_component_named(o, "rotate")) c->set_enabled(false);
    // Rotors spun by a looping clip stop with it.
    if (auto* p = o.get_component<km::animation_player>()) p->set_enabled(false);
  };
  stop_on(owner());
  auto visit = [&](auto&& self, const km::transform& t) -> void {
    for (km::transform* c : t.children()) {
      if (c->owner().compare_tag(tags::back_fan) || c->owner().compare_tag(tags::front_fan)) stop_on(c->owner());
      self(self, *c);
    }
  };
  visit(visit, tf());
}

void heli_controller::explode() {
  if (is_destroyed) return;
  is_destroyed = true;
  GameManager::heli_destroyed += 1;
  if (InGameGUI* hud = find_hud()) hud->update_soldier_killed();
  if (km::game_object* p = pilot.get()) km::eng().destroy(*p);
}

void heli_controller::damage(int damage_amount) {
  if (is_destroyed) return;
  total_health -= damage_amount;
  if (total_health >= 0) return;
  is_destroyed = true;
  GameManager::heli_destroyed += 1;
  if (air_strike_explosion) km::instantiate(air_strike_explosion, tf().position(), km::identity());
  km::eng().destroy(owner());
}

}  // namespace kestrelmoor
