/*
 * Fires, reloads and aims one launcher. on_update slows the spin, finds or drops a target and
 * steps the reload, while Shoot checks rockets, magazine and fire interval before it spends
 * anything, then picks a muzzle and passes its pose to flash_muzzle and fire_one. The two halves
 * meet in shared fields: fire_one hands on the target that on_update found, and reload_step
 * notices the magazine that Shoot emptied. on_start has to come first, since it fills in the audio
 * source and screen centre used later.
 */
#include "weapons/weapon_launcher.h"

#include <cmath>

#include "frontend/game_manager1.h"
#include "opponents/enemy_spawner.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"
#include "weapons/damage_base.h"

namespace kestrelmoor {

namespace {
constexpr float aim_ray_length = 1000.0f;  // m: the rifle bullet flies to what the crosshair rests on
constexpr float aim_fallback = 150.0f;     // m ahead of the camera when it rests on nothing
constexpr int muzzle_every = 3;            // shots per muzzle flash
constexpr int shell_every = 4;             // shots per ejected shell
}  // namespace

void WeaponLauncher::on_start() {
  km::engine& e = km::eng();
  // An Owner set beforehand is kept; otherwise the top of this hierarchy counts as the shooter.
  if (!Owner) Owner = &tf().root().owner();
  audio = owner().get_component<km::audio_source>();
  if (!audio) audio = owner().add_component<km::audio_source>();
  if (is_rocket_launcher) {
    if (km::game_object* hud = e.find_with_tag(tags::ingamegui)) {
      gui_script = hud->get_component<InGameGUI>();
      rockets_remaining = enemy_spawner::max_rockets;
      tell_hud();
    }
  }
  const km::platform_info* screen = km::service<km::platform_info>();
  screen_centre_x = screen != nullptr ? screen->screen_width / 2 : 0;
  screen_centre_y = screen != nullptr ? screen->screen_height / 2 : 0;
}

void WeaponLauncher::on_update() {
  if (const InGameGUI* hud = gui_script.get(); hud != nullptr && hud->Mode != 0) return;
  const float dt = km::eng().time().delta_time;
  if (km::game_object* spin = TorqueObject.get()) {
    spin->tf().rotate(torqueTemp * dt);
    // Takes off a share dt of the remaining spin: at dt 0.02, 100 degrees per second becomes 98.
    torqueTemp = km::lerp(torqueTemp, km::vec3(0.0f), dt);
  }
  if (Seeker) look_for_target();
  if (const km::game_object* t = target.get()) {
    const km::vec3 at = t->tf().position();
    // Leaving the range or the aiming cone ends the lock. Unlock also restarts the lock timer, so
    // the next lock has to wait TimeToLock again.
    if (km::distance(at, tf().position()) > DistanceLock || facing(at) <= AimDirection) Unlock();
  } else if (target.is_dead()) {
    Unlock();  // the locked object is gone
  }
  reload_step();
}

void WeaponLauncher::look_for_target() {
  km::engine& e = km::eng();
  for (const std::string& tag : TargetTag) {
    for (km::game_object* o : e.find_all_with_tag(tag)) {
      // The loops do not stop at a match, so a later match replaces an earlier one: the last one
      // found is kept, not the nearest.
      if (facing(o->tf().position()) >= AimDirection && now() - timetolockcount > TimeToLock) target = o;
    }
  }
}

void WeaponLauncher::reload_step() {
  const double t = now();
  if (Reloading) {
    // Falls from 1 towards 0: a reload of 2 s begun at 10 gives (10 + 2 - 10.5) / 2 = 0.75 at
    // 10.5. The test for a positive ReloadTime avoids a division by zero.
    ReloadingProcess = ReloadTime > 0.0f ? static_cast<float>((reloadTimeTemp + ReloadTime - t) / ReloadTime) : 0.0f;
    if (t >= reloadTimeTemp + ReloadTime) {
      Reloading = false;
      play(SoundReloaded);
      Ammo = AmmoMax;
    }
  } else if (Ammo <= 0) {
    Unlock();
    Reloading = true;
    reloadTimeTemp = t;
    play(SoundReloading);
  }
}

void WeaponLauncher::Unlock() {
  target = nullptr;
  timetolockcount = now();
}

void WeaponLauncher::increase_rockets(int inc_number) {
  rockets_remaining += inc_number;
  tell_hud();
}

void WeaponLauncher::tell_hud() {
  if (InGameGUI* hud = gui_script.get()) hud->rocket_count_update(rockets_remaining);
}

void WeaponLauncher::Shoot() {
  // The refusals stand before the spending, so a call that comes too early costs neither a round
  // nor a rocket.
  if (is_rocket_launcher && rockets_remaining < 1) return;
  // One round is put in so that the magazine test passes; the decrement below takes it out again.
  if (InfinityAmmo) Ammo = 1;
  if (Ammo < 1) return;
  const double t = now();
  // With FireRate 0.1, a shot at 5.0 leaves nextFireTime at 5.1, and the next one has to come
  // later than 5.2.
  if (t <= nextFireTime + FireRate) return;

  if (is_rocket_launcher) {
    rockets_remaining -= 1;
    tell_hud();
  }
  nextFireTime = t;
  torqueTemp = TorqueSpeedAxis;
  Ammo -= 1;

  km::vec3 origin = tf().position();
  km::quat rotation = tf().rotation();
  km::game_object* outer = nullptr;
  if (!MissileOuter.empty()) {
    // Brings the index back into range should the list have become shorter since the last shot.
    if (currentOuter >= static_cast<int>(MissileOuter.size())) currentOuter = 0;
    outer = MissileOuter[static_cast<std::size_t>(currentOuter)].get();
    // An empty entry leaves the launcher's own pose in place but still uses up its turn.
    if (outer != nullptr) {
      origin = outer->tf().position();
      rotation = outer->tf().rotation();
    }
    currentOuter = currentOuter + 1 < static_cast<int>(MissileOuter.size()) ? currentOuter + 1 : 0;
  }
  if (Muzzle) flash_muzzle(origin, rotation, outer);
  if (Missile) {
    for (int i = 0; i < NumBullet; ++i) fire_one(origin, rotation, tf().forward());
  }
  if (Shell) eject_shell();
  if (!SoundGun.empty()) {
    const int pick = km::eng().random().range(0, static_cast<int>(SoundGun.size()));
    play(SoundGun[static_cast<std::size_t>(pick)]);
  }
  nextFireTime += FireRate;
}

void WeaponLauncher::fire_one(const km::vec3& origin, const km::quat& rotation, const km::vec3& forward) {
  km::random_source& rnd = km::eng().random();
  const km::vec3 s(rnd.range(-Spread, Spread), rnd.range(-Spread, Spread), rnd.range(-Spread, Spread));
  km::camera* cam = km::camera::main();

  km::vec3 aim(0.0f);
  if (!is_rocket_launcher && cam != nullptr) {
    const km::ray r = cam->screen_point_to_ray(
        km::vec3(static_cast<float>(screen_centre_x), static_cast<float>(screen_centre_y), 0.0f));
    km::ray_hit hit;
    if (km::physics::raycast(r.origin, r.direction, hit, aim_ray_length)) aim = hit.point;
  }

  // A bullet of this kind returns early, so the owner, target, spread and push below apply to
  // Missile alone.
  if (!is_rocket_launcher && player_bullet) {
    km::game_object* b = km::instantiate(player_bullet, origin, rotation);
    if (b == nullptr) return;
    km::vec3 goal = aim;
    // aim still at zero means that the ray hit nothing or was not cast. With the camera at (0, 2,
    // 0) and forward (0, 0, 1), the goal becomes (0, 2, 150).
    if (km::sqr_magnitude(aim) < 1e-10f) {
      const km::vec3 from = cam != nullptr ? cam->owner().tf().position() : origin;
      goal = from + forward * aim_fallback;
    }
    // The visible bullet flies to the point the crosshair rested on.
    b->send_message("set_target", goal, km::send_options::dont_require_receiver);
    return;
  }

  km::game_object* m = km::instantiate(Missile, origin, rotation);
  if (m == nullptr) return;
  if (auto* warhead = m->get_component<DamageBase>()) warhead->Owner = Owner;
  if (auto* mover = m->get_component<WeaponBase>()) {
    mover->Owner = Owner;
    mover->Target = target;
  }
  // A Spread of 1 shifts each axis by at most 0.01 against a forward axis of length 1, a little
  // over half a degree.
  m->tf().set_rotation(km::look_rotation(forward + s / 100.0f, m->tf().up()));

  if (!RigidbodyProjectile) return;
  auto* body = m->get_component<km::physics::rigid_body>();
  if (body == nullptr) return;
  if (const km::game_object* o = Owner.get())
    if (const auto* own = o->get_component<km::physics::rigid_body>()) body->set_velocity(own->velocity());
  // The push comes after the rotation and the inherited velocity: it follows the spread direction
  // and adds to the shooter's own motion.
  body->add_force(m->tf().forward() * ForceShoot);
}

void WeaponLauncher::flash_muzzle(const km::vec3& origin, const km::quat& rotation, km::game_object* outer) {
  muzzle_waiter += 1;
  // The first two calls only count; the third resets the counter and makes the flash.
  if (muzzle_waiter < muzzle_every) return;
  muzzle_waiter = 0;
  km::game_object* flash = km::instantiate(Muzzle, origin, rotation);
  if (flash == nullptr) return;
  // Hung on the muzzle, the flash moves along with it until it is destroyed.
  flash->tf().set_parent(outer != nullptr ? &outer->tf() : &tf());
  km::eng().destroy(*flash, MuzzleLifeTime);
}

void WeaponLauncher::eject_shell() {
  shell_waiter += 1;
  if (shell_waiter < shell_every) return;
  shell_waiter = 0;
  const km::transform* at = &tf();
  if (!ShellOuter.empty()) {
    // ShellOuter may be shorter than MissileOuter: with currentOuter at 2 and two entries here,
    // entry 0 is used.
    const std::size_t i = static_cast<std::size_t>(currentOuter) < ShellOuter.size() ? currentOuter : 0;
    if (const km::game_object* o = ShellOuter[i].get()) at = &o->tf();
  }
  km::random_source& rnd = km::eng().random();
  const km::quat spin = km::euler(rnd.range(0.0f, 360.0f), rnd.range(0.0f, 360.0f), rnd.range(0.0f, 360.0f));
  km::game_object* shell = km::instantiate(Shell, at->position(), spin);
  if (shell == nullptr) return;
  km::eng().destroy(*shell, ShellLifeTime);
  if (auto* body = shell->get_component<km::physics::rigid_body>())
    body->add_force(at->forward() * static_cast<float>(ShellOutForce));
}

void WeaponLauncher::play(const km::asset_ref<km::audio_clip>& clip) {
  km::audio_source* a = audio.get();
  // The volume setting acts here as an on/off switch; its value is not passed to the source.
  if (a == nullptr || !clip || GameManager1::sound_volume <= 0.0f) return;
  a->play_one_shot(clip);
}

}  // namespace kestrelmoor
