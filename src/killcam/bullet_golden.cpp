/*
 * Flies the kill-cam bullet and slows the game's time around it. BulletGolden homes in on target
 * while the triggers it enters slow the time, show an overlay and start blood bursts; arrival or
 * the limit trigger leads to finish(), which restores the time and schedules the removal.
 * on_destroy() then gives back the HUD, main camera and listener that on_start() took away. Bullet
 * is a simpler variant that flies straight, knows body parts by object name and removes itself
 * after a delay. Both set the engine's global time values, so two bullets at once would overwrite
 * each other's.
 */
#include "killcam/bullet_golden.h"

#include <string>

#include <fmt/format.h>

#include "killcam/lookups.h"
#include "level/lookups.h"
#include "opponents/enemy_damage.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/content/content_system.h"
#include "platform/content/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/motor/camera_motor.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "sniper/in_game_gui.h"

namespace kestrelmoor {

namespace {

using km::eng;

// The blood bursts are resources of the content's kill-cam folder: "Blood/Blood3" is
// templates/killcam/Blood/Blood3.json.
constexpr std::string_view resource_folder = "templates/killcam/";
constexpr int bursts = 30;

// Switches only the renderer; the object itself stays active.
void set_renderer(km::game_object* o, bool on) {
  if (o == nullptr) return;
  if (auto* r = o->get_component<km::renderer>()) r->set_enabled(on);
}

// Flips the layer instead of setting it, so a second call on the same camera undoes the first.
void toggle_bones(km::game_object* cam) {
  if (cam == nullptr) return;
  if (auto* c = cam->get_component<km::camera>()) c->toggle_layer(layer_names::skeleton);
}

km::game_object& root_of(km::game_object& o) {
  km::transform* t = &o.tf();
  while (t->parent() != nullptr) t = t->parent();
  return t->owner();
}

km::audio_listener* main_listener() {
  km::camera* main = km::camera::main();
  return main != nullptr ? main->owner().get_component<km::audio_listener>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ time

void bullet_time::slow_near(bool on) {
  // The scale is set first because the step is computed from it: 0.02 x 0.02 gives 0.0004.
  // Shrinking both together keeps physics at 50 steps per real second.
  eng().set_time_scale(on ? 0.02f : 1.0f);
  eng().time().fixed_delta_time = eng().time().time_scale * 0.02f;
}

void bullet_time::slow_bones(bool on) {
  // Slower still, with a finer step: 0.003 x 0.01 gives 0.00003, or 100 steps per real second.
  eng().set_time_scale(on ? 0.003f : 1.0f);
  eng().time().fixed_delta_time = eng().time().time_scale * 0.01f;
}

// Sets fixed figures, not the ones in force before the bullet; the step comes out as 0.03 x 1. The
// maximum is reset too, because fine_steps() lowered it.
void bullet_time::back_to_normal() {
  eng().set_time_scale(1.0f);
  eng().time().fixed_delta_time = 0.03f * eng().time().time_scale;
  eng().time().maximum_delta_time = 0.03f;
}

// Short steps keep a fast bullet from jumping over thin triggers: at speed 100, a frame capped at
// 0.01 s moves it 1 unit at most.
void bullet_time::fine_steps() {
  eng().time().fixed_delta_time = 0.01f;
  eng().time().maximum_delta_time = 0.01f;
}

void bullet_time::bleed_once(std::string_view folder, const km::vec3& at) {
  km::content::content_system* cs = km::service<km::content::content_system>();
  if (cs == nullptr) return;
  km::random_source& r = eng().random();
  // Folder "Blood2" and a draw of 3 give templates/killcam/Blood2/Blood3.json.
  const std::string path = fmt::format("{}{}/Blood{}.json", resource_folder, folder, r.range(1, 9));
  km::content::error_list errors;
  auto t = cs->load_as<km::prefab>(path, errors);
  if (!t) {
    km::log::error("bullet time: the blood \"{}\" is not in the content", path);
    return;
  }
  // A random turn on each axis makes bursts at nearly the same spot look different.
  const km::quat turn = km::euler(static_cast<float>(r.range(0, 360)), static_cast<float>(r.range(0, 360)),
                                  static_cast<float>(r.range(0, 360)));
  km::instantiate(t, at, turn);
}

// ------------------------------------------------------------------ BulletGolden

void BulletGolden::SetTarget(const km::vec3& point) { target = point; }

// As triggers, the soldier's colliders let the bullet pass through and report it. Switching off
// clears the trigger flag only; the layer change stays.
void BulletGolden::soldier_triggers(bool on) {
  km::game_object* s = soldier.get();
  if (s == nullptr) return;
  const int default_layer = std::max(km::layers::name_to_layer(layer_names::default_layer), 0);
  for (auto* c : s->get_components_in_children<km::physics::collider>(true)) {
    c->set_is_trigger(on);
    if (on) c->owner().set_layer(default_layer);
  }
}

void BulletGolden::on_start() {
  new_cam_obj = km::ref<km::game_object>(&eng().create_object(names::temp_camera));
  soldier = km::ref<km::game_object>(eng().find_with_tag(tags::enemy_soldier));
  soldier_triggers(true);
  if (InGameGUI* hud = find_hud()) show(hud->ingame_penel, false);
  // Makes used_camera() and used_overlay() return the second pair, matching the Camera2 enabled
  // below.
  aux = 2;
  if (km::game_object* cam = Camera2.get()) {
    if (auto* c = cam->get_component<km::camera>()) c->set_enabled(true);
    toggle_bones(cam);
  }
  if (km::game_object* player = eng().find_with_tag(tags::player)) {
    if (auto* motor = player->get_component_in_children<km::camera_motor>())
      cam_main = km::ref<km::game_object>(&motor->owner());
  }
  // Looked up before cam_main is hidden. Only a listener that was on is remembered, so
  // on_destroy() does not switch on one that was already off.
  if (km::audio_listener* l = main_listener(); l != nullptr && l->enabled()) {
    l->set_enabled(false);
    muted_listener_ = km::ref<km::component>(l);
  }
  show(cam_main, false);
  bullet_time::fine_steps();
}

km::game_object* BulletGolden::used_camera() const { return aux == 1 ? Camera1.get() : Camera2.get(); }
km::game_object* BulletGolden::used_overlay() const { return aux == 1 ? Cam1_over.get() : Cam2_over.get(); }

void BulletGolden::on_update() {
  // The step shrinks with the time scale: speed 100 at scale 0.02 covers 2 units per real second.
  const float step = static_cast<float>(speed) * eng().time().delta_time;
  if (canGoForward) {
    tf().set_position(tf().position() + tf().forward() * step);
    return;
  }
  tf().set_position(km::move_towards(tf().position(), target, step));
  // Arrival is tested on every sixth homing frame only; move_towards() does not overshoot, so the
  // bullet waits at the target until the next test.
  if (++frameCounter % 6 != 0) return;
  if (km::distance(tf().position(), target) >= 0.5f) return;
  // Set before finish() restores the time: the trigger handlers check this flag before they slow
  // it, so a later contact cannot do so again.
  canGoForward = true;
  soldier_triggers(false);
  if (km::game_object* s = soldier.get()) {
    if (auto* health = s->get_component<enemy_damage>()) health->damage_is(100.0f);
  }
  finish();
  // The temporary camera takes over Camera2's view before that is switched off, and gets a
  // listener because the main one is still off. finish() has already scheduled its removal.
  if (km::game_object* cam = Camera2.get()) {
    if (km::game_object* temp = new_cam_obj.get()) {
      temp->tf().set_position_and_rotation(cam->tf().position(), cam->tf().rotation());
      if (temp->get_component<km::camera>() == nullptr) temp->add_component<km::camera>();
      if (temp->get_component<km::audio_listener>() == nullptr) temp->add_component<km::audio_listener>();
    }
    cam->set_active(false);
  }
}

void BulletGolden::OnTriggerEnter(km::physics::collider* other) {
  if (other == nullptr) return;
  km::game_object& o = other->owner();
  if (o.name() == names::limit) {
    finish();
  } else if (o.compare_tag(tags::head) || o.compare_tag(tags::body)) {
    if (km::game_object* s = soldier.get()) {
      if (auto* health = s->get_component<enemy_damage>()) {
        if (km::animator* a = health->anim_controller.get()) a->speed = 1.0f;
      }
    }
    start_routine(blood_after(0.0005f));
  } else if (o.compare_tag(tags::radius)) {
    auxgo = km::ref<km::game_object>(&root_of(o));
    if (!canGoForward) bullet_time::slow_near(true);
    // Switched off so that the same collider cannot trigger the slowdown twice.
    other->set_enabled(false);
  } else if (o.compare_tag(tags::show)) {
    set_renderer(used_overlay(), true);
    toggle_bones(used_camera());
    if (!canGoForward) bullet_time::slow_bones(true);
  }
}

// Leaving any collider, not just the soldier's, ends the homing. From then on on_update() skips
// the arrival test, so it is the limit trigger that leads to finish().
void BulletGolden::OnTriggerExit(km::physics::collider*) {
  if (canGoForward) return;
  canGoForward = true;
  eng().set_time_scale(0.05f);
  eng().time().fixed_delta_time = 0.05f * 0.01f;
}

km::routine BulletGolden::blood_after(float seconds) {
  co_await km::wait_seconds{seconds};
  co_await blood();
}

km::routine BulletGolden::blood() {
  // Speed and position are read on each pass, so the bursts follow the bullet; at speed 10 or 667
  // the loop still waits but spawns nothing.
  for (int i = 0; i < bursts; ++i) {
    if (speed != 10 && speed != 667) bullet_time::bleed_once("Blood2", tf().position());
    co_await km::wait_seconds{eng().random().range(0.0f, 0.00009f)};
  }
}

void BulletGolden::finish() {
  // Arrival and the limit trigger can both get here; the second call must not schedule the removal
  // again.
  if (finished_) return;
  finished_ = true;
  set_renderer(used_overlay(), false);
  show(Cam1_over, false);
  bullet_time::back_to_normal();
  eng().destroy(owner(), 1.0f);
  if (km::game_object* temp = new_cam_obj.get()) eng().destroy(*temp, 1.0f);
}

void BulletGolden::on_destroy() {
  if (InGameGUI* hud = find_hud()) show(hud->ingame_penel, true);
  // The listener this bullet turned off comes back even without a rig's camera to show again:
  // otherwise the scene would stay silent.
  if (km::component* l = muted_listener_.get()) l->set_enabled(true);
  // The main camera returns before the kill camera is destroyed, so the view is not left without
  // one.
  show(cam_main, true);
  if (km::game_object* cam = used_camera()) eng().destroy(*cam);
  // Removed before its flight finished: the time scale is not left slowed.
  if (!finished_) bullet_time::back_to_normal();
}

// ------------------------------------------------------------------ Bullet

void Bullet::on_start() {
  if (km::game_object* cam = Camera2.get()) {
    if (auto* c = cam->get_component<km::camera>()) c->set_enabled(true);
  }
  bullet_time::fine_steps();
  // A bullet that meets no limit still goes away and restores the time. The method is called by
  // name, so renaming it means changing this string.
  invoke("remove_bullet", 1.8f);
}

void Bullet::on_update() {
  // Flies against its forward axis, the opposite of BulletGolden.
  tf().set_position(tf().position() - tf().forward() * (static_cast<float>(speed) * eng().time().delta_time));
}

void Bullet::remove_bullet() {
  // The timer and the limit trigger can both call this; only the first call counts.
  if (removed_) return;
  removed_ = true;
  bullet_time::back_to_normal();
  eng().destroy(owner());
}

void Bullet::OnTriggerEnter(km::physics::collider* other) {
  if (other == nullptr) return;
  km::game_object& o = other->owner();
  // Every case here compares the object's name, even with the radius constant that BulletGolden
  // uses as a tag.
  const std::string& n = o.name();
  if (n == names::limit) {
    remove_bullet();
  } else if (n == "neck" || n == "chest" || n == "head") {
    if (auto* a = root_of(o).get_component_in_children<km::animator>()) a->set_bool("kill", true);
    // 666 is not one of the two speeds at which blood() holds back. Each part hit starts its own
    // routine, so neck and head together give up to 60 bursts.
    speed = 666;
    start_routine(blood());
  } else if (n == tags::radius) {
    auxgo = km::ref<km::game_object>(&root_of(o));
    bullet_time::slow_near(true);
    other->set_enabled(false);
  } else if (n == "hips") {
    set_renderer(aux == 1 ? Cam1_over.get() : Cam2_over.get(), true);
    toggle_bones(aux == 1 ? Camera1.get() : Camera2.get());
    bullet_time::slow_bones(true);
  }
}

km::routine Bullet::blood() {
  for (int i = 0; i < bursts; ++i) {
    if (speed != 10 && speed != 667) bullet_time::bleed_once("Blood", tf().position());
    co_await km::wait_seconds{eng().random().range(0.0f, 0.00009f)};
  }
}

}  // namespace kestrelmoor
