/*
 * Runs the rifle from trigger to impact. Shoot casts a ray through the middle of the screen,
 * resolve_hit turns what it met into damage messages, alarms or a kill-cam bullet, and state_step
 * then carries gunState through cooling, bolting and reloading until another shot is allowed.
 * AmmoIn is what can be fired now, Clip the refills for it and AmmoPack the reserve that reloading
 * draws on. Zooming, IndexZoom and flag_alarmed are static, shared by all rifles. on_start must
 * have run first, as it fills the motor, audio, magazine, screen centre and resting view angle
 * that the rest uses.
 */
#include "sniper/gun.h"

#include <algorithm>
#include <cmath>

#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "level/lookups.h"
#include "opponents/lookups.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/effects/effects.h"
#include "platform/motor/camera_motor.h"
#include "platform/physics/physics.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "sniper/bullet_manager.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

bool Gun::Zooming = false;
int Gun::IndexZoom = 0;
bool Gun::flag_alarmed = false;

namespace {

using km::eng;

// The crosshair's ray passes the "enemy" layer's volumes; the shot also passes "Ignore Raycast".
constexpr std::uint32_t crosshair_mask = ~(1u << 8);
constexpr std::uint32_t shot_mask = ~((1u << 2) | (1u << 8));
constexpr float ray_length = 1500.0f;
// A kill cam's impact is lethal to anything (it deals 10000); the plain kill of a rifle without
// a golden bullet deals the same.
constexpr float kill_cam_damage = 10000.0f;

km::game_object& topmost(km::game_object& o) {
  km::game_object* r = &o;
  while (r->parent() != nullptr) r = r->parent();
  return *r;
}

bool is_enemy_tag(const km::game_object& o) { return o.compare_tag(tags::enemy) || o.compare_tag(tags::enemy_soldier); }

// Level numbers of 0 or below count as 1, which puts them under the early-level limits in
// resolve_hit.
int level_number() { return GameManager::level_no <= 0 ? 1 : GameManager::level_no; }

bool tutorial_running() {
  const auto v = km::static_fields::instance().get("tutorials.is_tut_running");
  if (!v) return false;
  const bool* b = std::get_if<bool>(&*v);
  return b != nullptr && *b;
}

// Nothing here moves the step on, so callers that run each frame repeat their message until the
// stored step changes.
bool tutorial_at(int step) { return tutorial_running() && km::prefs().get_int(profile_keys::tutorials) == step; }

void tell_tutorial(std::string_view method) {
  if (km::game_object* tut = eng().find_with_tag(tags::tut_manager))
    tut->send_message(method, {}, km::send_options::dont_require_receiver);
}

void tell_voice(std::string_view cue) {
  if (km::game_object* voice = find_voice_object()) voice->send_message(cue);
}

// A component of a type another part of the game defines, found by its registered name, so that
// the rifle reaches a helicopter's parts without depending on their code.
km::component* component_named(const km::game_object& o, std::string_view type_name) {
  const km::type_info* t = km::type_registry::instance().find(type_name);
  return t != nullptr ? o.get_component(*t) : nullptr;
}

km::component* component_named_in_children(const km::game_object& o, std::string_view type_name) {
  const km::type_info* t = km::type_registry::instance().find(type_name);
  return t != nullptr ? o.get_component_in_children(*t, true) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ [life]

namespace {

// The weapon data holds the levels the armoury handed over, and a handed-over level is never
// below the rifle's first (the armoury's rows start there). A smaller one means the armoury was
// never opened in this run (a level entered directly): the profile's own level of the selected
// weapon stands in, or on a new profile the rifle's first. A magazine of nothing would cycle the
// bolt for ever without a shot, so the floor is at least 1.
int level_at_start(int handed, int first, std::string_view stat) {
  // Traced with first 5: handed 6 returns 6 without a look at the profile; handed 0 with a stored
  // 7 returns 7, and with nothing stored 5. A first of 0 is raised to 1.
  first = std::max(first, 1);
  if (handed >= first) return handed;
  const game_data* data = game_data::Instance();
  const std::string key = profile_keys::weapon_stat(data != nullptr ? data->ist_weapon_no() : 1, stat);
  const int stored = km::prefs().has_key(key) ? km::prefs().get_int(key) : 0;
  return std::max(stored, first);
}

}  // namespace

// Worked out on demand, so clip_size_manager can ask for it whether or not this rifle's on_start
// has run.
int Gun::start_magazine() const {
  const game_data* data = game_data::Instance();
  return level_at_start(data != nullptr ? data->ist_clip_size : 0, FirstMagazine, profile_keys::stat_clipsize);
}

int Gun::start_zoom_level() const {
  const game_data* data = game_data::Instance();
  return level_at_start(data != nullptr ? data->zoom : 0, FirstZoom, profile_keys::stat_zoom);
}

// The pose is taken before any sway moves the rifle; on_fixed_update swings around it.
void Gun::on_create() {
  positionTemp = tf().local_position();
  rotationTemp = tf().local_rotation();
  bullet_missed = 0;
}

void Gun::on_start() {
  // Statics outlive the scene, so a new level would otherwise begin alarmed or zoomed.
  flag_alarmed = false;
  IndexZoom = 0;
  Zooming = false;
  show(zoom_panel, false);
  if (km::animation_player* a = animation()) a->animate_when_off_screen = true;

  if (auto* motor = topmost(owner()).get_component_in_children<km::camera_motor>(true))
    FPSmotor = km::ref<km::camera_motor>(motor);
  audio_ = km::ref<km::audio_source>(owner().get_component<km::audio_source>());
  if (km::camera* cam = NormalCamera.get()) fovTemp = cam->field_of_view();

  clip_size_bullets = AmmoIn = start_magazine();

  screen_width_mid = km::service<km::platform_info>()->screen_width / 2;
  screen_height_mid = km::service<km::platform_info>()->screen_height / 2;
  // The range scope_step takes off 40 degrees at a slider value of 1: level 1 gives 35, down to 5;
  // level 2 gives 40, down to 0, which scope_step replaces with 5.
  zoom_threshold = 5.0f * static_cast<float>(start_zoom_level()) + 30.0f;

  if (km::game_object* hud = find_hud_object(eng())) hud->send_message("bullet_count_update", AmmoIn);
}

// Zoom is dropped both when switching in and out, and the view angle jumps back at once, since
// scope_step no longer runs for an inactive rifle to ease it.
void Gun::SetActive(bool active) {
  Active = active;
  owner().set_active(active);
  Zooming = false;
  show(zoom_panel, false);
  IndexZoom = 0;
  if (km::camera* cam = NormalCamera.get()) cam->set_field_of_view(fovTemp);
}

// ------------------------------------------------------------------ [frame]

km::animation_player* Gun::animation() const { return owner().get_component<km::animation_player>(); }

void Gun::on_update() {
  km::camera_motor* motor = FPSmotor.get();
  km::camera* cam = NormalCamera.get();
  if (HideGunWhileZooming && motor != nullptr && cam != nullptr && cam->is_active_and_enabled())
    motor->hide_model(Zooming);
  if (animation() == nullptr || !Active) return;
  state_step();
  sensitivity_step();
  scope_step();
  // The sound slows with slow motion, but not below half: a time scale of 0.2 plays at 0.5.
  if (km::audio_source* a = audio_.get()) a->pitch = std::max(eng().time().time_scale, 0.5f);
  crosshair_step();
}

// One state is handled per frame. An empty AmmoIn in ready leads to bolting while Clip lasts, else
// to reload_requested and reloading; Shoot refuses in all states but ready.
void Gun::state_step() {
  km::animation_player* anim = animation();
  km::camera_motor* motor = FPSmotor.get();
  const double now = eng().time().time;
  switch (gunState) {
    case ready:
      if (AmmoIn > 0) break;
      if (Clip <= 0) {
        gunState = reload_requested;
        break;
      }
      if (anim->find_state(BoltPose) != nullptr) {
        anim->cross_fade(BoltPose, 0.5f);
        gunState = bolting;
        // Cleared for the new cycle so that one shell leaves per bolt.
        boltout = false;
      } else {
        // No bolt clip: the magazine goes in at once rather than never.
        AmmoIn = clip_size_bullets;
        bullet_fired();
      }
      if (Zooming && motor != nullptr) {
        motor->roll_offset = km::vec3(0.0f, 0.0f, 20.0f);
        motor->stunY = 0.2f;
      }
      play(SoundBoltStart);
      // The refill is paid for as the cycle starts; with a bolt clip AmmoIn rises only when that
      // clip is nearly over.
      Clip -= 1;
      break;
    case cooling:
      // cooldowntime is the moment of the last shot, CooldownTime the wait after it.
      if (now >= cooldowntime + CooldownTime) gunState = ready;
      break;
    case bolting: {
      km::animation_state* bolt = anim->find_state(BoltPose);
      if (bolt == nullptr) {
        gunState = ready;
        break;
      }
      const float t = bolt->normalized_time();
      if (t > BoltTime && Shell && ShellSpawn && !boltout) {
        eject_shell();
        boltout = true;
        if (Zooming && motor != nullptr) {
          motor->roll_offset = km::vec3(0.0f, 0.0f, -5.0f);
          motor->stunY = 0.1f;
        }
      }
      // A clip that ran out between two frames has rewound: a stopped bolt counts as done.
      if (t > 0.9f || !anim->is_playing(BoltPose)) {
        gunState = ready;
        AmmoIn = clip_size_bullets;
        bullet_fired();
        play(SoundBoltEnd);
      }
      break;
    }
    case reload_requested:
      // Without a reload clip or with an empty AmmoPack the state holds, and Shoot stays refused.
      if (anim->find_state(ReloadPose) != nullptr && AmmoPack > 0) {
        anim->cross_fade(ReloadPose, 0.5f);
        gunState = reloading;
        show_zoom(false);
        play(SoundReloadStart);
      }
      break;
    case reloading: {
      km::animation_state* reload = anim->find_state(ReloadPose);
      // A reload clip that has gone missing or stopped ends the reload like a finished one, so the
      // state cannot hang here.
      if (reload != nullptr && reload->normalized_time() <= 0.9f && anim->is_playing(ReloadPose)) break;
      gunState = ready;
      if (InfinityAmmo) {
        Clip = ClipSize;
      } else {
        // With AmmoPack 7 and ClipSize 5 the first reload gives Clip 5 and leaves 2; the next
        // gives 2 and leaves 0.
        Clip = std::min(AmmoPack, ClipSize);
        AmmoPack = std::max(AmmoPack - Clip, 0);
      }
      if (Clip >= 1) {
        if (anim->find_state(IdlePose) != nullptr) anim->cross_fade(IdlePose, 0.5f);
        play(SoundReloadEnd);
      }
      break;
    }
    default:
      gunState = ready;
      break;
  }
}

void Gun::sensitivity_step() {
  km::camera_motor* motor = FPSmotor.get();
  if (motor == nullptr) return;
  const float s = Zooming ? MouseSensitiveZoom : MouseSensitive;
  motor->noise = Zooming;
  motor->sensitivity_x_mult = s;
  motor->sensitivity_y_mult = s;
}

void Gun::scope_step() {
  km::camera* cam = NormalCamera.get();
  if (cam == nullptr) return;
  if (Zooming && !ZoomFOVLists.empty()) {
    const float slider = zoom_slider ? zoom_slider->value() : 0.0f;
    // With a zoom_threshold of 35 a slider at 0.5 gives 22.5 degrees; the tutorial's 15 is reached
    // at about 0.72.
    float fov = 40.0f - slider * zoom_threshold;
    // The widest zoom of a range of exactly 40 lands on 0, which is no view at all.
    if (fov <= 0.0f) fov = 5.0f;
    cam->set_field_of_view(fov);
    if (fov <= 15.0f && tutorial_at(3)) tell_tutorial("slider_tut_end");
  } else if (!Zooming) {
    const float fov = cam->field_of_view();
    // Closes a tenth of the gap per frame, so going from 10 back to 60 passes through 15 and 19.5.
    if (fov != fovTemp) cam->set_field_of_view(fov + (fovTemp - fov) / 10.0f);
  }
}

// Aims through the pixel on_start stored, 960 by 540 on a 1920 by 1080 screen; without a main
// camera it returns false and hit stays unfilled.
bool Gun::centre_ray(km::ray_hit& hit, std::uint32_t mask) const {
  km::camera* main = km::camera::main();
  if (main == nullptr) return false;
  const km::ray r = main->screen_point_to_ray(
      km::vec3(static_cast<float>(screen_width_mid), static_cast<float>(screen_height_mid), 0.0f));
  return km::physics::raycast(r.origin, r.direction, hit, ray_length, mask);
}

void Gun::crosshair_step() {
  km::ray_hit hit;
  if (!centre_ray(hit, crosshair_mask)) return;
  km::game_object* o = hit.object.get();
  if (o == nullptr) return;
  km::ui::image* img = non_zoom_panel ? non_zoom_panel->get_component<km::ui::image>() : nullptr;
  // Bones carry no soldier tag themselves, so the root's tag is tested; wood is tested on the
  // struck object itself.
  if (topmost(*o).compare_tag(tags::enemy_soldier) || o->compare_tag(tags::wood)) {
    if (img != nullptr) img->colour = km::color{0.0f, 0.0f, 0.0f, 1.0f};
    if (tutorial_at(2)) tell_tutorial("move_tut_end");
  } else if (img != nullptr) {
    img->colour = km::color{1.0f, 1.0f, 1.0f, 1.0f};
  }
}

void Gun::eject_shell() {
  km::game_object* spawn = ShellSpawn.get();
  if (!Shell || spawn == nullptr) return;
  km::game_object* shell = km::instantiate(Shell, spawn->tf().position(), spawn->tf().rotation());
  if (shell == nullptr) return;
  if (auto* body = shell->get_component<km::physics::rigid_body>()) {
    body->add_force(spawn->tf().right() * 2.0f);
    km::random_source& r = eng().random();
    const km::vec3 spin(r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), r.range(0.0f, 360.0f));
    body->add_torque(spin * 10.0f);
  }
  eng().destroy(*shell, 5.0f);
}

// ------------------------------------------------------------------ [sway]

void Gun::on_fixed_update() {
  km::camera_motor* motor = FPSmotor.get();
  if (motor == nullptr || !Active) return;
  // The thresholds work on the halved speed: a move_speed of 6 gives 3 and the wide sway, 3 gives
  // 1.5 and the middle one, 1 gives 0.5 and the still pose.
  const float s = std::min(0.5f * motor->move_speed(), 10.0f);
  float amplitude = 0.1f;
  float frequency = 1.0f;
  if (s > 2.0f) {
    amplitude = 0.2f;
    frequency = 1.4f;
  } else if (s < 1.0f) {
    amplitude = 0.05f;
    // At frequency 0 the sine is 0 and the cosine 1, so the target stands still 0.015 above the
    // resting place.
    frequency = 0.0f;
  }
  const float dt = eng().time().delta_time;
  const auto t = static_cast<float>(eng().time().time);
  const km::vec3 target = positionTemp + km::vec3(0.2f * amplitude * std::sin(5.0f * frequency * t),
                                                  0.3f * amplitude * std::cos(10.0f * frequency * t), 0.0f);
  tf().set_local_position(km::lerp(tf().local_position(), target, km::clamp01(4.0f * dt)));
  const km::vec3 rest = km::euler_angles(rotationTemp);
  const km::vec2 turned = motor->rotation_difference();
  // Adds the motor's turn to the resting rotation and leans 7 degrees per unit of sideways
  // movement.
  const km::quat aim = km::euler(rest.x + turned.x, rest.y + turned.y, rest.z + 7.0f * motor->movement_direction().x);
  tf().set_local_rotation(km::slerp(tf().local_rotation(), aim, 3.0f * dt));
}

// ------------------------------------------------------------------ [shot]

void Gun::Shoot() {
  const double now = eng().time().time;
  // FireRate is a wait, not a rate: with 0.5, a shot at 10.0 blocks the next until after 10.5.
  // Held fire controls call in on each frame and rely on these tests.
  if (!Active || now <= timefire + FireRate || gunState != ready || AmmoIn <= 0) return;

  if (km::game_object* hud = find_hud_object(eng())) hud->send_message("bullet_count_update", AmmoIn);
  if (km::camera_motor* motor = FPSmotor.get()) motor->stunY = KickPower;
  play(SoundGunFire, 2.0f);
  headshot_bool = false;

  km::ray_hit hit;
  // resolve_hit uses hit.object without a test, so the check has to be here. A ray that meets
  // nothing adds to bullet_missed but not to cons_bullet_miss.
  if (centre_ray(hit, shot_mask) && hit.object)
    resolve_hit(hit);
  else
    bullet_missed += 1;

  if (km::animation_player* anim = animation()) {
    anim->stop();
    if (anim->find_state(ShootPose) != nullptr) anim->play(ShootPose);
  }
  timefire = cooldowntime = now;

  if (SemiAuto) {
    eject_shell();
    if (Clip <= 0) {
      gunState = reload_requested;
    } else {
      // While Clip lasts, a semi-automatic shot is replaced at once, so AmmoIn stays full and
      // gunState stays ready; FireRate alone spaces the shots.
      AmmoIn = clip_size_bullets;
      bullet_fired();
      Clip -= 1;
    }
  } else {
    gunState = cooling;
    AmmoIn -= 1;
  }

  if (km::animation_player* pulse = crosshair_anim.get()) {
    if (pulse->find_state("cross-hairAnimation") != nullptr) pulse->cross_fade("cross-hairAnimation", 0.01f);
  } else {
    km::log::info("crosshari animation is not assigned");
  }
  bullet_fired();
}

void Gun::resolve_hit(const km::ray_hit& hit) {
  km::game_object* struck = hit.object.get();
  const km::vec3 p = hit.point;
  bullet_manager* manager = bullet_manager::instance();
  // Asked before any damage goes out, while the target still counts as standing.
  const bool golden_due = manager != nullptr && manager->should_golden_bullet();

  float damage = 50.0f;
  if (struck->compare_tag(tags::head)) {
    headshot_bool = true;
    if (!golden_due) do_headshot_things();
    struck = &topmost(*struck);
    cons_bullet_miss = 0;
    damage = 150.0f;
  }
  km::game_object& o = *struck;
  km::game_object& root = topmost(o);
  // A soldier's body is a set of untagged bone colliders below the tagged soldier: a hit on one
  // of them is a hit on the soldier.
  km::game_object* soldier = is_enemy_tag(o) ? &o : (root.compare_tag(tags::enemy_soldier) ? &root : nullptr);

  // The order decides: a blocker or terrain tag wins over the golden bullet, and the golden bullet
  // over plain damage. The terrain, helicopter and barrel branches touch neither miss counter.
  if (o.compare_tag(tags::blocker)) {
    bullet_missed += 1;
    cons_bullet_miss += 1;
    tell_voice("play_dont_waste_bulet");
  } else if (o.compare_tag(tags::terrain)) {
    if (sparks_particles) km::instantiate(sparks_particles, p, km::identity());
    // Before the general alarm, a bullet striking the ground rouses just the soldiers within 25
    // units and leaves flag_alarmed unset.
    if (!flag_alarmed) {
      for (km::game_object* s : eng().find_all_with_tag(tags::enemy_soldier))
        if (km::distance(s->tf().position(), p) <= 25.0f)
          s->send_message("start_shooting", {}, km::send_options::dont_require_receiver);
    }
  } else if (golden_due && soldier != nullptr) {
    for (km::game_object* s : eng().find_all_with_tag(tags::enemy_soldier)) {
      s->send_message("turn_hudd_off", {}, km::send_options::dont_require_receiver);
      s->send_message("golden_shot_stop_navmesh_agent", {}, km::send_options::dont_require_receiver);
    }
    if (tutorial_at(4)) tell_tutorial("shoot_tut_end");
    cons_bullet_miss = 0;
    hand_over_to_kill_cam(p, *soldier);
  } else if (o.compare_tag(tags::heli_wander)) {
    helicopter_hit(p, o);
  } else if (o.compare_tag(tags::explosion_barrel)) {
    enable_camera_shake();
    o.send_message("explode_barrel");
  } else if (soldier != nullptr) {
    // Up to level 3 a body shot hurts as much as a head shot, 150; from level 4 it deals 50.
    soldier->send_message("damage_is", level_number() <= 3 ? 150.0f : damage);
    if (!flag_alarmed) {
      flag_alarmed = true;
      alarm_enemies();
    }
    cons_bullet_miss = 0;
  } else {
    // Taken before the counter goes up, so the first miss since the rifle was created gets the
    // voice line if there is a voice object, later ones by chance.
    const bool first = bullet_missed == 0;
    bullet_missed += 1;
    cons_bullet_miss += 1;
    if (find_voice_object() != nullptr && (first || eng().random().range(0, 2) == 0))
      tell_voice("play_dont_waste_bulet");
  }

  // Once the alarm is up, two counted misses in a row cost the player health: 12 up to level 7, 6
  // from level 8. The count then starts over.
  if (cons_bullet_miss == 2 && flag_alarmed) {
    cons_bullet_miss = 0;
    topmost(owner()).send_message("make_damage", level_number() <= 7 ? 12.0f : 6.0f);
  }
}

// The helicopter that was hit falls, not merely the first one tagged so: two may be in the air.
// `hull` is the struck part tagged "heli_wander"; the helicopter is the object above it that
// carries the body (the hull itself when it has one). A helicopter's hull is a child of the
// object that flies and holds the body, gun and rotors: given gravity on the hull alone, nothing
// would fall and the shot would do nothing.
void Gun::helicopter_hit(const km::vec3& point, km::game_object& hull) {
  km::game_object* flying = &hull;
  while (flying->get_component<km::physics::rigid_body>() == nullptr && flying->parent() != nullptr)
    flying = flying->parent();
  if (flying->get_component<km::physics::rigid_body>() == nullptr) flying = &hull;
  km::game_object& heli = *flying;
  if (Explosion) {
    if (km::game_object* blast = km::instantiate(Explosion, point, km::identity())) eng().destroy(*blast, 1.5f);
  }
  if (auto* body = heli.get_component<km::physics::rigid_body>()) {
    body->set_is_kinematic(false);
    body->set_use_gravity(true);
  }
  if (km::component* spin = component_named(heli, "rotate")) spin->set_enabled(true);
  // A tagged gun on this helicopter or below it is preferred; without one, a tagged gun found
  // anywhere in the scene is taken.
  km::game_object* gun = nullptr;
  for (km::game_object* g : eng().find_all_with_tag(tags::gun_stop))
    if (g == &heli || g->tf().is_child_of(heli.tf())) gun = g;
  if (gun == nullptr) gun = eng().find_with_tag(tags::gun_stop);
  if (gun != nullptr) {
    if (km::component* weapon = component_named_in_children(*gun, "enemy_weapon_controller"))
      weapon->set_enabled(false);
  }
  enable_camera_shake();
}

void Gun::enable_camera_shake() const {
  km::game_object* cam = eng().find_with_tag("MainCamera");
  if (cam == nullptr) return;
  if (auto* shake = cam->get_component<km::camera_shake>()) {
    // Off and on again restarts a shake that is still running.
    shake->set_enabled(false);
    shake->set_enabled(true);
  }
}

void Gun::hand_over_to_kill_cam(const km::vec3& point, km::game_object& target) {
  km::game_object* at = golden_bullet_pos.get();
  km::game_object* bullet = golden_bullet_obj && at != nullptr
                                ? km::instantiate(golden_bullet_obj, at->tf().position(), at->tf().rotation())
                                : nullptr;
  if (bullet != nullptr) {
    // The golden bullet flies to the point and deals the blow itself, head-shot badge included.
    bullet->send_message("set_final_target", point);
    bullet->send_message("set_final_gb", km::ref<km::game_object>(&target));
    return;
  }
  // A rifle without a golden bullet (or its muzzle point) still kills as the impact would,
  // alerts as its arrival would, and shows the head-shot badge it deferred.
  target.send_message("damage_is", kill_cam_damage);
  if (!flag_alarmed) {
    flag_alarmed = true;
    alarm_enemies();
  }
  do_headshot_things();
}

// headshot_bool belongs to the current shot: Shoot clears it and resolve_hit sets it on a head
// hit, so calling this for a body shot does nothing.
void Gun::do_headshot_things() {
  if (!headshot_bool) return;
  show(head_shot_obj, true);
  GameManager::headshot_count += 1;
  tell_voice("play_head_shot");
}

void Gun::alarm_enemies() {
  for (km::game_object* s : eng().find_all_with_tag(tags::enemy_soldier))
    s->send_message("start_shooting", {}, km::send_options::dont_require_receiver);
}

// Also sent after a refill, not just a shot: clip_size_manager shows as many icons as AmmoIn,
// going up or down.
void Gun::bullet_fired() {
  if (km::game_object* panel = clip_size_panel.get())
    panel->send_message("set_bullet_active", AmmoIn, km::send_options::dont_require_receiver);
}

// Swaps the two panels together with the flag, so that the scope and the plain crosshair do not
// show together.
void Gun::show_zoom(bool zoomed) {
  Zooming = zoomed;
  show(zoom_panel, zoomed);
  show(non_zoom_panel, !zoomed);
}

void Gun::Zoom() {
  show_zoom(!Zooming);
  first_time_zoom = true;
}

void Gun::ZoomDelta(int plus) {
  if (!Active) return;
  // Cast before subtracting, so an empty list gives -1 and IndexZoom cannot rise; with three
  // entries it stops at 2.
  const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  if (plus >= 1) {
    if (IndexZoom < last) IndexZoom += 1;
  } else if (IndexZoom > 0) {
    IndexZoom -= 1;
  }
}

// A request during cooling, bolting or a running reload is dropped, so no cycle is cut short.
void Gun::Reload() {
  if (gunState == ready) gunState = reload_requested;
}

void Gun::play(const km::asset_ref<km::audio_clip>& clip, float volume) {
  km::audio_source* a = audio_.get();
  if (a == nullptr || !clip) return;
  a->play_one_shot(clip, volume);
}

}  // namespace kestrelmoor
