// One weapon's data: clip, fire rate, pellets, recoil, sounds and the pictures of its HUD.
// The player holds a list of these (slot 0 is the default weapon); the controller fires them.
#pragma once

#include <string>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace Tavix {

class TVXWeapon : public km::component {
  KM_COMPONENT(TVXWeapon, km::component)
 public:
  km::asset_ref<km::prefab> projectile;  // each shot also launches this projectile
  std::string weaponName = "Blaster";    // internal; shown nowhere
  float hitRange = 20.0f;                // units; a projectile weapon's hit radius instead
  float damage = 1.0f;                   // projectile shots, rounded half to even
  km::vec2 recoil{1.0f, 3.0f};           // horizontal and vertical kick of the aim point, pixels
  int ammo = 10;                         // clip size; the profile's clip bonus is added at start
  int ammoCount = 0;                     // internal: shots left in the clip
  bool autoFire = false;                 // fires while the button is held
  float fireRate = 0.0f;                 // seconds between two shots at least
  float fireRateCount = 0.0f;            // internal: seconds since the last shot, up to fireRate
  int pelletsPerShot = 1;
  km::asset_ref<km::ui::sprite> ammoIcon;  // a cartridge; also the weapon's identity for pickups
  km::asset_ref<km::animation_clip> ammoShootAnimation;
  km::asset_ref<km::animation_clip> ammoReloadAnimation;
  km::asset_ref<km::audio_clip> soundShoot;
  km::asset_ref<km::audio_clip> soundEmpty;
  km::asset_ref<km::audio_clip> soundReload;
  km::asset_ref<km::ui::sprite> crosshair;
};

}  // namespace Tavix
