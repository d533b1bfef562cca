// The player of a rail level: health with its icons, score, weapon slots with clip and
// reload, the inventory, and the links to the player's own HUD elements.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"
#include "platform/ui/text_label.h"

namespace km::ui {
class button;
}

namespace Tavix {

class TVXGameController;
class TVXHittable;
class TVXPickup;
class TVXWeapon;

class TVXPlayer : public km::behaviour {
  KM_COMPONENT(TVXPlayer, km::behaviour)
 public:
  int health = 10;
  int healthMax = 0;                      // internal: health at start, the ceiling of health
  int score = 0;                          // internal
  km::ref<km::ui::text_label> scoreText;  // internal: the canvas's "TextScore"
  bool isDead = false;                    // internal
  km::ref<km::game_object> playerHead;
  km::ref<TVXGameController> gameController;  // internal unless authored
  km::ref<km::game_object> gameCanvas;
  km::ref<km::game_object> scopeCamera;
  km::ref<km::game_object> scope;
  km::ref<km::game_object> unscope;
  km::ref<km::game_object> targeter;
  int zoom = -1;    // layer mask drawn by the scope camera zoomed in
  int unzoom = -1;  // and zoomed out
  km::ref<km::game_object> playerInterface;
  km::ref<km::game_object> crosshair;
  km::ref<km::game_object> healthGrid;   // internal
  km::ref<km::game_object> ammoGrid;     // internal
  km::ref<km::game_object> deadMessage;  // internal
  km::ref<km::ui::button> reloadObject;  // internal
  float crosshairSpeed = 1000.0f;        // pixels per second under axis input
  std::string shootButton = "Fire1";
  std::string reloadButton = "Fire2";
  std::string hideButton = "Fire3";
  std::string useItemButton = "UseItem";
  std::string nextItemButton = "NextItem";
  std::string nextWeaponButton = "Mouse ScrollWheel";
  km::asset_ref<km::ui::sprite> hurtEffect;
  float hurtTime = 1.0f;       // seconds between two hurt flashes at least
  float hurtTimeCount = 0.0f;  // internal
  km::asset_ref<km::audio_clip> soundHurt;
  km::asset_ref<km::audio_clip> soundHit;
  bool usingMouse = false;           // internal
  km::vec3 aimPosition{0.0f};        // internal: screen pixels, depth 0
  km::vec3 freeLookDirection{0.0f};  // internal
  km::vec2 currentRecoil{0.0f};      // internal
  bool autoHide = false;
  km::ref<TVXHittable> hidingObject;
  std::vector<km::ref<TVXWeapon>> weapons;
  int weaponIndex = 0;  // internal
  km::ref<km::game_object> weaponMuzzle;
  std::vector<km::ref<TVXPickup>> items;
  int itemIndex = -1;      // internal
  float shotCount = 0.0f;  // internal

  void on_create() override;
  void on_start() override;
  void on_update() override;

  void ChangeHealth(int changeValue);
  // The message "ChangeHealth": whole numbers from health packs, reals (a negated bullet
  // damage) from the soldiers' fire. A wound is whole and never less than one point; behind
  // cover the cover takes it, and within the hurt time after a wound none is taken.
  void ChangeHealthByMessage(float changeValue);
  void ChangeHealthHostageCasualty(int value);
  void Die();
  void ChangeScore(int changeValue);
  void SetHealth();
  void NextWeapon();
  void SetWeapon(int setValue);
  void Reload(bool refillAmmo);
  void PickupWeapon(TVXWeapon* weapon);
  bool PickupItem(TVXPickup* pickup);
  void NextItem();
  void UseItem();

  // The selected weapon, or null when its slot is empty or out of range.
  TVXWeapon* current_weapon() const;
  // A child of the player interface by path, or null.
  km::game_object* interface_child(std::string_view path) const;
  TVXGameController* controller() const { return gameController.get(); }

 private:
  void reload_listener_once();
  bool reload_listener_added_ = false;
};

}  // namespace Tavix
