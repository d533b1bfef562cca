// The rail level controller on the root of every rail environment: places the player at the
// first waypoint, spawns each waypoint's soldiers and civilians, counts the living enemies,
// carries the player along the rail and declares the win.
//
// Its steps live in several files: tvx_game_controller.cpp (the level: start, advancing,
// waypoints, spawning, the end), tvx_controller_shooting.cpp (fire, hits, reload, hurt),
// tvx_controller_aiming.cpp (the scope's touch look, zoom and overlay, the crosshair, free look,
// the target marker, and the cover the player hides behind).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace km {
class animation_player;
namespace ui {
class button;
}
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

// Which drags turn the scope: only MouseXAndY turns it by touch.
enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class TVXEnemy;
class TVXPlayer;
class TVXWaypoint;
class TVXWaypointArrow;
class TVXWeapon;

class TVXGameController : public km::behaviour {
  KM_COMPONENT(TVXGameController, km::behaviour)
 public:
  // Class-wide look sensitivity, read from the profile when a level starts (0 when the profile
  // has none: drags then do not turn the scope).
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

  // Run time: the scope's look and zoom.
  RotationAxes axes = RotationAxes::MouseXAndY;
  int finger_id = -1;          // the finger driving the look; -1 none
  float rotationXtemp = 0.0f;  // wanted yaw and pitch of the scope, degrees
  float rotationYtemp = 0.0f;
  float rotationX = 0.0f;  // smoothed yaw and pitch
  float rotationY = 0.0f;
  float sensitivityX = 1.0f;  // degrees per pixel of drag before `sensitivity`
  float sensitivityY = 1.0f;
  float xMinLimit = -360.0f;  // turning limits, learned where the aim point meets a screen edge
  float xMaxLimit = 360.0f;
  float yMinLimit = -360.0f;
  float yMaxLimit = 360.0f;
  bool firstXMin = true;  // that limit is not learned yet and not applied
  bool firstXMax = true;
  bool firstYMin = true;
  bool firstYMax = true;
  km::vec3 positionOnScreen{0.0f};  // where the scope's centre line meets the scene: pixels, depth
  float zoomFov = 3.0f;
  float unzoomFov = 60.0f;
  bool changeFov = false;  // a field-of-view change is running
  bool isZooming = false;  // and narrows

  void on_create() override;
  void on_start() override;
  void on_update() override;
  void on_fixed_update() override;

  // [level]
  void WaypointReached();
  km::routine MoveToWaypoint(TVXWaypoint* targetWaypoint);
  bool SpwanMyEnemies(bool canAlert);
  void spwan_civilian();
  void RemoveElementFromArray(km::game_object* obtToRemove, bool check_civilian);
  std::vector<km::ref<km::game_object>> RemoveFromArray(int indexToRemove, bool civilian_check);
  void AlertEnemies();
  bool CheckForEnemies();
  km::routine SpawnEnemy(TVXEnemy* spawnedEnemy, float activateDelay);
  // The message "SpawnEnemy" as content sends it: a message carries one argument, so a stop's
  // special functions name the enemy's object and the enemy comes in at once.
  void SpawnEnemyByMessage(km::game_object* enemyObject);
  km::routine DespawnEnemy(km::game_object* deactivatedObject, float deactivateDelay);
  void PlayerLost();
  km::routine GameOver(float delay);
  km::routine Victory(float delay);
  void Pause(bool showMenu);
  void Unpause();
  void Restart() {}  // the HUD's own buttons restart and leave a level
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

  // [aiming]
  void Aiming(TVXPlayer* player);
  void ZoomPressed();
  void UnZoomPressed();
  km::routine FocusAfterTime();
  void EnableEnemyAttacking();

  // [hiding] Started and stopped by name ("StartHiding", "StopHiding") so that one stops the other.
  km::routine StartHiding();
  km::routine StopHiding();

  // The HUD on the object tagged "ingamegui", and the level record on this root.
  kestrelmoor::InGameGUI* hud() const;
  kestrelmoor::array_start_pos* level_record() const;

 private:
  km::vec2 pending_look_{0.0f};
  float hurt_alpha_ = -1.0f;  // the hurt flash's own alpha, before "reduce motion" dims it  // asked for since the last
                              // physics step, drag pixels
  void cut_scene_step();
  void advance_step();
  void fire_rate_step();
  void fire_input_step();
  void item_buttons_step();
  void shoot_pellet(TVXPlayer& player, TVXWeapon& w);
  void movement_step(TVXWaypoint& from, TVXWaypoint& target, float dt);
  bool arrived(const TVXWaypoint& from, const TVXWaypoint& target) const;
  void offer_fork(TVXWaypoint& at);
  void report_missing_once(const char* what);
  // Where the target marker's focus and the hiding offer join the level's steps.
  void on_waypoint_with_enemies(TVXWaypoint& at);
  void on_target_gone();
  void on_leave_hiding();
  void defocus_main_camera();
  // [aiming] steps
  void link_scope_view();
  void touch_look_step();
  void look_input_step();  // the look the desktop controls asked for (mouse, keys, stick)
  void turn_scope(km::vec2 movement);
  void limits_and_overlay_step();
  void field_of_view_step();
  void free_look_step();
  void hide_input_step();
  void target_marker_step();
  void offer_hiding();
  km::ui::button* hide_button() const;
  void add_hide_listener(bool step_in);

  // The list of the stop whose markers spawned `soldier`, or null when no stop lists it.
  std::vector<km::ref<km::game_object>>* stop_listing(const km::game_object* soldier);
  bool spawned_civilian(const km::game_object* entry) const;
  void clear_fork_arrows();

  // Ends a ride's claim on the rail when its routine ends however it ends (arrival, the level's
  // end, the routine stopped or destroyed), unless a newer ride holds it by then.
  struct ride_claim {
    km::ref<TVXGameController> self;
    std::uint32_t ride = 0;
    ~ride_claim();
  };

  bool missing_reported_ = false;
  std::uint32_t ride_ = 0;  // the ride carrying the player now; 0 while he stands
  std::uint32_t rides_begun_ = 0;
  std::vector<km::ref<km::game_object>> fork_arrows_;        // the arrows offered at this fork
  std::vector<km::ref<km::game_object>> spawned_civilians_;  // every civilian this level made
  // The look finger's position at the last physics step that saw it, and the fingers down then.
  km::vec2 look_last_position_{0.0f};
  std::vector<int> fingers_down_;
};

}  // namespace Tavix
