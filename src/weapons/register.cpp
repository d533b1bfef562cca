// The weapons' registration table: every component type with its authored and run-time fields
// by their content names, and every operation a message, a button or the runner reaches.
#include "weapons/register.h"

#include "platform/core/registration_table.h"
#include "platform/physics/physics.h"
#include "sniper/in_game_gui.h"
#include "weapons/damage.h"
#include "weapons/damage_manager.h"
#include "weapons/explosion.h"
#include "weapons/launcher_hud.h"
#include "weapons/mover_bullet.h"
#include "weapons/mover_missile.h"
#include "weapons/store_item_controller.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_launcher.h"

namespace kestrelmoor {

namespace {

// WeaponBase gets an entry of its own because MoverMissile and MoverBullet, registered further
// down, list just the fields they add; Target and TargetTag, which the missile steers by, are
// named here alone.
void register_launchers() {
  using B = WeaponBase;
  // The quoted names are the ones content uses, so a renamed member must keep its old string. The
  // compiler checks the member pointer but not the string.
  km::type_builder<B>()
      .field<&B::Owner>("Owner")
      .field<&B::Target>("Target")
      .field<&B::TargetTag>("TargetTag")
      .field<&B::RigidbodyProjectile>("RigidbodyProjectile")
      .field<&B::TorqueSpeedAxis>("TorqueSpeedAxis")
      .field<&B::TorqueObject>("TorqueObject");

  using C = WeaponController;
  // LaunchWeapon is overloaded, so its bare address would be ambiguous; each cast picks one
  // overload by its parameters.
  km::type_builder<C>()
      .field<&C::weapon_models>("weapon_models")
      .field<&C::WeaponLists>("WeaponLists")
      .field<&C::CurrentWeapon>("CurrentWeapon")
      .field<&C::change_btn_texs>("change_btn_texs")
      .internal<&C::gui_script>("gui_script")
      .internal<&C::play_anim>("play_anim")
      // A message has one handler per name: the buttons' "LaunchWeapon" carries the weapon to
      // select; the selected one fires by its own name.
      .message<static_cast<void (C::*)(int)>(&C::LaunchWeapon)>("LaunchWeapon")
      .message<static_cast<void (C::*)()>(&C::LaunchWeapon)>("LaunchCurrentWeapon")
      .message<&C::switch_weapon>("switch_weapon")
      .message<&C::finish_delay>("finish_delay");

  using L = WeaponLauncher;
  // Authored settings come first as fields, then run-time state as internals. Among the latter,
  // target is also read directly by launcher_hud, which shows the lock-on picture while it is set.
  km::type_builder<L>()
      .field<&L::Missile>("Missile")
      .field<&L::MissileOuter>("MissileOuter")
      .field<&L::FireRate>("FireRate")
      .field<&L::Spread>("Spread")
      .field<&L::ForceShoot>("ForceShoot")
      .field<&L::NumBullet>("NumBullet")
      .field<&L::Ammo>("Ammo")
      .field<&L::AmmoMax>("AmmoMax")
      .field<&L::InfinityAmmo>("InfinityAmmo")
      .field<&L::ReloadTime>("ReloadTime")
      .field<&L::DistanceLock>("DistanceLock")
      .field<&L::TimeToLock>("TimeToLock")
      .field<&L::AimDirection>("AimDirection")
      .field<&L::Seeker>("Seeker")
      .field<&L::Shell>("Shell")
      .field<&L::ShellOuter>("ShellOuter")
      .field<&L::ShellLifeTime>("ShellLifeTime")
      .field<&L::ShellOutForce>("ShellOutForce")
      .field<&L::Muzzle>("Muzzle")
      .field<&L::MuzzleLifeTime>("MuzzleLifeTime")
      .field<&L::SoundGun>("SoundGun")
      .field<&L::SoundReloading>("SoundReloading")
      .field<&L::SoundReloaded>("SoundReloaded")
      .field<&L::is_rocket_launcher>("is_rocket_launcher")
      .field<&L::player_bullet>("player_bullet")
      .internal<&L::target>("target")
      .internal<&L::torqueTemp>("torqueTemp")
      .internal<&L::Reloading>("Reloading")
      .internal<&L::ReloadingProcess>("ReloadingProcess")
      .internal<&L::rockets_remaining>("rockets_remaining")
      .internal<&L::muzzle_waiter>("muzzle_waiter")
      .internal<&L::shell_waiter>("shell_waiter")
      .internal<&L::currentOuter>("currentOuter")
      .message<&L::Shoot>("Shoot")
      .message<&L::Unlock>("Unlock")
      .message<&L::increase_rockets>("increase_rockets");

  // gui_script and shown_count have no entry: on_start looks up the first, and the second starts
  // at -1 so that the label is written afresh.
  km::type_builder<launcher_hud>()
      .field<&launcher_hud::launcher>("launcher")
      .field<&launcher_hud::ring>("ring")
      .field<&launcher_hud::lock_on>("lock_on")
      .field<&launcher_hud::count>("count")
      .field<&launcher_hud::idle_colour>("idle_colour")
      .field<&launcher_hud::enemy_colour>("enemy_colour")
      .field<&launcher_hud::empty_colour>("empty_colour");
}

// These types work together on one object: MoverMissile looks for a Damage beside it and sets it
// off near the end of its flight. Owner and TargetTag exist twice, once in WeaponBase and once in
// DamageBase, so setting one leaves the other unchanged.
void register_projectiles() {
  using M = MoverMissile;
  // The authored times differ in unit: LifeTime is in seconds, DurationLock in frames. The start
  // time, timeCount, has no entry, as on_start stamps it.
  km::type_builder<M>()
      .field<&M::Damping>("Damping")
      .field<&M::Speed>("Speed")
      .field<&M::SpeedMax>("SpeedMax")
      .field<&M::SpeedMult>("SpeedMult")
      .field<&M::Noise>("Noise")
      .field<&M::TargetLockDirection>("TargetLockDirection")
      .field<&M::DistanceLock>("DistanceLock")
      .field<&M::DurationLock>("DurationLock")
      .field<&M::Seeker>("Seeker")
      .field<&M::LifeTime>("LifeTime")
      .internal<&M::locked>("locked")
      .internal<&M::timetorock>("timetorock");

  using U = MoverBullet;
  // The same Speed means different things for the two movers: 80 is 80 m/s here, but 1.6 m/s for a
  // missile at a 0.02 s step, since MoverMissile multiplies it by the step.
  km::type_builder<U>()
      .field<&U::Lifetime>("Lifetime")
      .field<&U::Speed>("Speed")
      .field<&U::SpeedMax>("SpeedMax")
      .field<&U::SpeedMult>("SpeedMult");

  using D = DamageBase;
  // The number Damage shares its name with the derived class. Inside that class the plain name
  // means the class, which is why its code writes DamageBase::Damage to reach the number.
  km::type_builder<D>()
      .field<&D::Effect>("Effect")
      .field<&D::Owner>("Owner")
      .field<&D::Damage>("Damage")
      .field<&D::TargetTag>("TargetTag");

  // Active and show_explosion can be sent more than once: went_off and shown turn the repeats into
  // nothing. The contact handler takes its name from the physics constant instead of a literal, so
  // the two cannot drift apart.
  km::type_builder<Damage>()
      .field<&Damage::Explosive>("Explosive")
      .field<&Damage::ExplosionRadius>("ExplosionRadius")
      .field<&Damage::ExplosionForce>("ExplosionForce")
      .field<&Damage::HitedActive>("HitedActive")
      .field<&Damage::TimeActive>("TimeActive")
      .field<&Damage::is_rocket>("is_rocket")
      .internal<&Damage::went_off>("went_off")
      .internal<&Damage::shown>("shown")
      .message<&Damage::Active>("Active")
      .message<&Damage::show_explosion>("show_explosion")
      .message<&Damage::OnCollisionEnter>(km::physics::collision_enter_message);

  using H = DamageManager;
  // HP is an authored field that play counts down in place, with no separate maximum kept. From
  // 100, hits of 20 reach 0 at the fifth, and that hit calls Dead.
  km::type_builder<H>()
      .field<&H::HitSound>("HitSound")
      .field<&H::Effect>("Effect")
      .field<&H::HP>("HP")
      .internal<&H::parent>("parent")
      .internal<&H::dead>("dead")
      .message<&H::ApplyDamage>("ApplyDamage")
      .message<&H::Dead>("Dead");
}

// No messages here: these types act from on_start and on_update alone.
void register_blasts() {
  km::type_builder<Explosion>()
      .field<&Explosion::Force>("Force")
      .field<&Explosion::Radius>("Radius")
      .field<&Explosion::Sounds>("Sounds");

  using X = ExplosionObject;
  // Force is a vector here, the largest push per axis, whereas Explosion's field of the same name
  // is a single whole number.
  km::type_builder<X>()
      .field<&X::Force>("Force")
      .field<&X::Prefab>("Prefab")
      .field<&X::Num>("Num")
      .field<&X::Scale>("Scale")
      .field<&X::Sounds>("Sounds")
      .field<&X::LifeTimeObject>("LifeTimeObject")
      .field<&X::RandomScale>("RandomScale");

  km::type_builder<FlashLight>().field<&FlashLight::LightMult>("LightMult");
}

void register_consumables() {
  using S = store_item_controller;
  // The three counts are internals because the preference store holds the real values and these
  // are read from it. bombard_enemies already calls consume_air_strike, so a button that sends
  // both messages spends two strikes.
  km::type_builder<S>()
      .field<&S::jet>("jet")
      .field<&S::medic_kit_sound>("medic_kit_sound")
      .internal<&S::air_strike_count>("air_strike_count")
      .internal<&S::medic_pack_count>("medic_pack_count")
      .internal<&S::shield_count>("shield_count")
      .internal<&S::player>("player")
      .internal<&S::gui_script>("gui_script")
      .message<&S::bombard_enemies>("bombard_enemies")
      .message<&S::use_medic_kit>("use_medic_kit")
      .message<&S::calculate_variable_values>("calculate_variable_values")
      .message<&S::set_gui_values>("set_gui_values")
      .message<&S::consume_air_strike>("consume_air_strike")
      .message<&S::set_player_prefs>("set_player_prefs");
}

}  // namespace

// constinit has the table initialised at compile time, so it is ready even if registration is
// called from another static's constructor.
static constinit km::registration_table types_table;

// A repeated call leaves the table as it is. fill lives to the end of the function, so the four
// groups are registered while the filling is still open.
void register_weapons_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  register_launchers();
  register_projectiles();
  register_blasts();
  register_consumables();
}

// Works on the same table that the early return above depends on, so registering again after this
// fills it anew.
void unregister_weapons_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
