// The rail level controller on the root of every rail environment: places the player at the
// first waypoint, spawns each waypoint's soldiers and civilians, counts the living enemies,
// carries the player along the rail and declares the win.
//
// Its steps live in several files: tvx_game_controller.cpp (the level: start, advancing,
// waypoints, spawning, the end), tvx_controller_shooting.cpp (fire, hits, reload, hurt),
// tvx_controller_aiming.cpp (the target marker and the cover the player hides behind).
#pragma once

#include <string>
#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace km {
class animation_player;
class audio_source;
class camera;
struct ray_hit;
}  // namespace km

namespace kestrelmoor {
class InGameGUI;
class array_start_pos;
class interactive_sound_player;
}  // namespace kestrelmoor

namespace Tavix {

class TVXPlayer;
class TVXWaypoint;
class TVXWaypointArrow;
class TVXWeapon;

class TVXGameController : public km::behaviour {
  KM_COMPONENT(TVXGameController, km::behaviour)
 public:
  // Class-wide look sensitivity, read from the profile when a level starts.
  static float sensitivity;

  km::ref<TVXPlayer> playerObject;
  km::ref<TVXPlayer> player2Object;
  km::ref<TVXWaypoint> currentWaypoint;
  std::vector<km::ref<km::game_object>> waypoints;  // every waypoint, in travel order
  km::asset_ref<km::prefab> waypointArrow;
  float startDelay = 1.0f;  // seconds after the start before the level logic runs
  std::string soundSourceTag = "Sound";
  km::ref<km::game_object> cutSceneTransormPlayer;
  km::asset_ref<km::prefab> bulletHole;
  km::asset_ref<km::prefab> bulletHoleParticles;

  // Run time.
  km::ref<km::animation_player> playerAnimation;
  bool playerMoving = false;
  int enemiesLeft = 0;
  bool first_enemy = false;
  bool canAlertEnemies = true;
  bool isGameOver = false;
  bool isPaused = false;
  bool isMobile = false;
  std::vector<km::asset_ref<km::prefab>> enemyPrefabs;
  std::vector<km::asset_ref<km::prefab>> civiliansPrefabs;
  bool isCutSceneLevel = false;
  bool isCutSeeing = false;
  km::asset_ref<km::prefab> cutScenePlayer;
  km::ref<km::game_object> cutSceneCamera;
  km::ref<km::game_object> ingamegui_obj;
  km::ref<kestrelmoor::interactive_sound_player> soundplayer;
  km::ref<km::game_object> objToFocus;
  km::ref<km::game_object> targeter;
  km::ref<km::game_object> gameCanvas;
  km::ref<km::camera> scopeCamera;
  km::ref<km::game_object> scopePanel;
  km::ref<km::game_object> unscopePanel;
  km::ref<km::game_object> scopeParent;
  int zoom = -1;
  int unzoom = -1;
  bool canTapAnywhereOnScreen = false;
  km::ref<km::audio_source> soundSource;

  void on_create() override;
  void on_start() override;
  void on_update() override;

  // [level]
  void WaypointReached();
  km::routine MoveToWaypoint(TVXWaypoint* targetWaypoint);
  bool SpwanMyEnemies(bool canAlert);
  void spwan_civilian();
  void RemoveElementFromArray(km::game_object* obtToRemove, bool check_civilian);
  std::vector<km::ref<km::game_object>> RemoveFromArray(int indexToRemove, bool civilian_check);
  void AlertEnemies();
  bool CheckForEnemies();
  km::routine DespawnEnemy(km::game_object* deactivatedObject, float deactivateDelay);
  void PlayerLost();
  km::routine GameOver(float delay);
  km::routine Victory(float delay);
  void Pause(bool showMenu);
  void Unpause();
  void Restart() {}   // the HUD's own buttons restart and leave a level
  void MainMenu() {}

  // [shooting]
  void DoShoot();
  void Shoot(TVXPlayer* player);
  km::routine DoReload();
  void CheckForBulletHits(const km::ray_hit& hit);
  void GiveEnemyDamage(km::game_object* enemy);
  void PickUpItem(TVXPlayer* player);
  void HurtEffect(const km::asset_ref<km::ui::sprite>& hurtEffect);
  void HitPlayer();

  // The HUD on the object tagged "ingamegui", and the level record on this root.
  kestrelmoor::InGameGUI* hud() const;
  kestrelmoor::array_start_pos* level_record() const;

 private:
  void cut_scene_step();
  void advance_step();
  void fire_rate_step();
  void fire_input_step();
  void item_buttons_step();
  void shoot_pellet(TVXPlayer& player, TVXWeapon& w);
  bool movement_step(TVXWaypoint& from, TVXWaypoint& target, float dt);
  bool arrived(const TVXWaypoint& from, const TVXWaypoint& target) const;
  void offer_fork(TVXWaypoint& at);
  void report_missing_once(const char* what);
  // Where the target marker's focus and the hiding offer join the level's steps.
  void on_waypoint_with_enemies(TVXWaypoint& at);
  void on_target_gone();
  void on_leave_hiding();
  void defocus_main_camera();

  bool missing_reported_ = false;
};

}  // namespace Tavix
