/*
 * Moves a civilian from its hiding place to a destination and back, or lets it stand a moment when
 * it is already there. SetTarget has to come before start_moving, which measures the distance and
 * sets one of two flags for on_update to act on. Each way out, die included, reports the civilian
 * off to the rail controller and untags it.
 */
#include "opponents/civilian.h"

#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "opponents/hide_mesh.h"
#include "opponents/lookups.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float civilian_arrival_distance = 1.0f;  // units from the destination that count as there
constexpr float voice_scale = 2.0f;                // cries and the death sound play twice as loud

}  // namespace

km::animator* Civilian::anim() const { return owner().get_component_in_children<km::animator>(true); }

void Civilian::report_off() {
  if (Tavix::TVXGameController* c = find_rail_controller()) c->RemoveElementFromArray(&owner(), true);
}

void Civilian::on_start() {
  spawn_point = tf().position();
  SetBoneKinematic(true);
  if (HideMesh* h = owner().get_component<HideMesh>()) h->HideTheMesh();
}

// The position is copied once, so a target that moves later is not followed.
void Civilian::SetTarget(km::game_object* _target) {
  if (_target != nullptr) destination = _target->tf().position();
}

void Civilian::start_moving() {
  if (HideMesh* h = owner().get_component<HideMesh>()) h->ShowTheMesh();
  km::animator* a = anim();
  if (km::distance(tf().position(), destination) > civilian_arrival_distance) {
    if (a != nullptr) a->set_bool("move", true);
    can_move = true;
  } else {
    if (a != nullptr) a->set_bool("still", true);
    can_stay_still = true;
  }
  if (!sound.empty()) {
    const int pick = km::eng().random().range(0, static_cast<int>(sound.size()));
    if (auto* source = owner().get_component<km::audio_source>())
      source->play_one_shot(sound[static_cast<std::size_t>(pick)], voice_scale);
  }
}

void Civilian::on_update() {
  if (can_move) {
    const float dt = km::eng().time().delta_time;
    tf().set_position(km::move_towards(tf().position(), destination, speed * dt));
    const km::vec3 to = destination - tf().position();
    // On the spot there is no direction to look in, so the turn is skipped. The product that sets
    // the step is also the turning fraction: speed 5 and a 0.02 s frame give 0.1 units and a tenth
    // of the turn.
    if (km::sqr_magnitude(to) > 0.0f) tf().set_rotation(km::slerp(tf().rotation(), km::look_rotation(to), dt * speed));
    if (km::distance(tf().position(), destination) < civilian_arrival_distance) {
      if (!is_backing) {
        // Counted off at the far side: the way back is only the civilian leaving the scene.
        owner().set_tag(tags::untagged);
        report_off();
        is_backing = true;
        destination = spawn_point;
      } else {
        // Second arrival, back near spawn_point; the civilian was already reported off at the
        // first.
        km::eng().destroy(owner());
        if (km::animator* a = anim()) a->set_bool("move", false);
        can_move = false;
      }
    }
  }
  if (can_stay_still) {
    // Cleared before the routine starts, so that later frames do not start it again.
    can_stay_still = false;
    start_routine("go_back_to_crawling", go_back_to_crawling());
  }
}

km::routine Civilian::go_back_to_crawling() {
  co_await km::wait_seconds{2.0f};
  if (km::animator* a = anim()) a->set_bool("still", false);
  co_await km::wait_seconds{1.0f};
  // Reached 3 seconds after the routine starts; the object goes 1 second later.
  report_off();
  owner().set_tag(tags::untagged);
  km::eng().destroy(owner(), 1.0f);
}

void Civilian::die() {
  if (auto* source = owner().get_component<km::audio_source>()) {
    // The cry is stopped first; stopping after play_one_shot would cut off the death sound.
    source->stop();
    if (death_sound) source->play_one_shot(death_sound, voice_scale);
  }
  report_off();
  if (InGameGUI* hud = find_hud()) hud->show_miss_life(objToTarget.get());
  can_move = false;
  owner().set_tag(tags::untagged);
  if (km::animator* a = anim()) a->set_trigger("die");
  km::eng().destroy(owner(), 3.0f);
}

void Civilian::SetBoneKinematic(bool active) {
  for (km::physics::rigid_body* b : owner().get_components_in_children<km::physics::rigid_body>(true))
    b->set_is_kinematic(active);
}

}  // namespace kestrelmoor
