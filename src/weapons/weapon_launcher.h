// One launcher of the rifle rig's second weapon set: fires its projectile template with a fire
// rate, a spread and a push, counts its magazine and reloads, locks on to a target in front of
// it, ejects shells and flashes its muzzle. As the rocket launcher it also spends the level's
// rocket allowance and tells the HUD how many rockets are left.
//
// The least time between two shots is twice FireRate: a shot sets the last-shot time to now
// and then moves it one FireRate on, and the next shot must wait a FireRate past that.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "weapons/weapon_base.h"

namespace kestrelmoor {

class InGameGUI;

class WeaponLauncher : public WeaponBase {
  KM_COMPONENT(WeaponLauncher, WeaponBase)
 public:
  km::asset_ref<km::prefab> Missile;                   // the projectile; nothing is fired without one
  std::vector<km::ref<km::game_object>> MissileOuter;  // muzzles used in turn; empty: this object
  float FireRate = 0.1f;                               // seconds
  float Spread = 1.0f;                                 // per-axis deviation, in hundredths of the forward axis
  float ForceShoot = 8000.0f;                          // push given to a projectile with a rigid body
  int NumBullet = 1;                                   // projectiles per shot
  int Ammo = 10;
  int AmmoMax = 10;
  bool InfinityAmmo = false;
  float ReloadTime = 1.0f;      // seconds
  float DistanceLock = 200.0f;  // metres: a locked target farther away is let go
  float TimeToLock = 2.0f;      // seconds a target must be in front before it is locked
  float AimDirection = 0.8f;    // least cosine between the forward axis and a target
  bool Seeker = false;
  km::asset_ref<km::prefab> Shell;
  std::vector<km::ref<km::game_object>> ShellOuter;
  float ShellLifeTime = 4.0f;  // seconds
  int ShellOutForce = 300;
  km::asset_ref<km::prefab> Muzzle;
  float MuzzleLifeTime = 0.02f;  // seconds
  std::vector<km::asset_ref<km::audio_clip>> SoundGun;
  km::asset_ref<km::audio_clip> SoundReloading;
  km::asset_ref<km::audio_clip> SoundReloaded;
  bool is_rocket_launcher = false;
  km::asset_ref<km::prefab> player_bullet;  // the visible rifle bullet, for a launcher that is not a rocket one

  // Run time.
  double timetolockcount = 0.0;
  double nextFireTime = 0.0;
  km::ref<km::game_object> target;
  km::vec3 torqueTemp{0.0f};
  double reloadTimeTemp = 0.0;
  km::ref<km::audio_source> audio;
  bool Reloading = false;
  float ReloadingProcess = 0.0f;  // 1 when a reload starts, 0 when it is done
  int rockets_remaining = 0;
  km::ref<InGameGUI> gui_script;
  int screen_centre_x = 0;
  int screen_centre_y = 0;
  int muzzle_waiter = 0;
  int shell_waiter = 0;
  int currentOuter = 0;

  void on_start() override;
  void on_update() override;

  void Shoot();
  void Unlock();
  void increase_rockets(int inc_number);

 private:
  void look_for_target();
  void reload_step();
  void fire_one(const km::vec3& origin, const km::quat& rotation, const km::vec3& forward);
  void flash_muzzle(const km::vec3& origin, const km::quat& rotation, km::game_object* outer);
  void eject_shell();
  void play(const km::asset_ref<km::audio_clip>& clip);
  void tell_hud();
};

}  // namespace kestrelmoor
