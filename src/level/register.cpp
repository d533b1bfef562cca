// The level core's registration table: every component type with its authored and run-time
// fields by their content names, and every operation a button, a message or the runner reaches.
#include "level/register.h"

#include "level/array_start_pos.h"
#include "level/content_rules.h"
#include "level/continues_zoom_pressed.h"
#include "level/focus_on_enemy.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_pickup.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "level/tvx_waypoint_arrow.h"
#include "level/tvx_weapon.h"
#include "opponents/tvx_hittable.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/registration_table.h"
#include "platform/core/static_fields.h"
#include "platform/render/camera.h"
#include "platform/ui/selectable.h"
#include "sniper/in_game_gui.h"
#include "sniper/interactive_sound.h"

namespace kestrelmoor {

using namespace Tavix;

namespace {

// Registers the types that describe a level's route and contents. Each builder call names a member
// twice: as a template argument, which the compiler checks, and as a string, which it does not.
// Renaming the member in C++ alone breaks the build until the argument follows; changing the
// string compiles, but content that uses the old name no longer matches.
void register_waypoints() {
  // A waypoint is registered as authored data alone, with no run-time fields and no messages. The
  // operations that move the player along the route, WaypointReached and MoveToWaypoint, are
  // messages of TVXGameController.
  km::type_builder<TVXWaypoint>()
      .field<&TVXWaypoint::nextWaypoint>("nextWaypoint")
      .field<&TVXWaypoint::lookAtWaypoint>("lookAtWaypoint")
      .field<&TVXWaypoint::enemies>("enemies")
      .field<&TVXWaypoint::civilians>("civilians")
      .field<&TVXWaypoint::waitForEnemies>("waitForEnemies")
      .field<&TVXWaypoint::lookAtEnemies>("lookAtEnemies")
      .field<&TVXWaypoint::freeLook>("freeLook")
      .field<&TVXWaypoint::hidingObject>("hidingObject")
      .field<&TVXWaypoint::pickups>("pickups")
      .field<&TVXWaypoint::moveDelay>("moveDelay")
      .field<&TVXWaypoint::moveSpeed>("moveSpeed")
      .field<&TVXWaypoint::moveAcceleration>("moveAcceleration")
      .field<&TVXWaypoint::turnSpeed>("turnSpeed")
      .field<&TVXWaypoint::startAnimation>("startAnimation")
      .field<&TVXWaypoint::endAnimation>("endAnimation")
      .field<&TVXWaypoint::messageScreen>("messageScreen")
      .field<&TVXWaypoint::specialFunctions>("specialFunctions")
      .field<&TVXWaypoint::removeEnemiesDelay>("removeEnemiesDelay");
  // targetWaypoint is internal, so it is run-time state and not something a level sets on the
  // arrow. The message name "Pickup" is the same as TVXPickup's, so a sender can use one name for
  // both kinds of object.
  km::type_builder<TVXWaypointArrow>()
      .internal<&TVXWaypointArrow::targetWaypoint>("targetWaypoint")
      .internal<&TVXWaypointArrow::isPickedup>("isPickedup")
      .field<&TVXWaypointArrow::pickupEffect>("pickupEffect")
      .field<&TVXWaypointArrow::lookAtCamera>("lookAtCamera")
      .message<&TVXWaypointArrow::Pickup>("Pickup");
  // isSpawned and isPickedup look alike but are of different kinds: the first is an authored
  // field, the second run-time state.
  km::type_builder<TVXPickup>()
      .field<&TVXPickup::weaponPickup>("weaponPickup")
      .field<&TVXPickup::healthPickup>("healthPickup")
      .field<&TVXPickup::throwablePickup>("throwablePickup")
      .field<&TVXPickup::itemIcon>("itemIcon")
      .field<&TVXPickup::pickupEffect>("pickupEffect")
      .field<&TVXPickup::bonus>("bonus")
      .field<&TVXPickup::isSpawned>("isSpawned")
      .field<&TVXPickup::lookAtCamera>("lookAtCamera")
      .internal<&TVXPickup::isPickedup>("isPickedup")
      .message<&TVXPickup::Pickup>("Pickup");
  // The authored ammo and fireRate stand beside the run-time ammoCount and fireRateCount; keep
  // each pair split this way, since a running value is not content. No message is registered for a
  // weapon: Reload, SetWeapon and NextWeapon are registered on TVXPlayer.
  km::type_builder<TVXWeapon>()
      .field<&TVXWeapon::projectile>("projectile")
      .internal<&TVXWeapon::weaponName>("weaponName")
      .field<&TVXWeapon::hitRange>("hitRange")
      .field<&TVXWeapon::damage>("damage")
      .field<&TVXWeapon::recoil>("recoil")
      .field<&TVXWeapon::ammo>("ammo")
      .internal<&TVXWeapon::ammoCount>("ammoCount")
      .field<&TVXWeapon::autoFire>("autoFire")
      .field<&TVXWeapon::fireRate>("fireRate")
      .internal<&TVXWeapon::fireRateCount>("fireRateCount")
      .field<&TVXWeapon::pelletsPerShot>("pelletsPerShot")
      .field<&TVXWeapon::ammoIcon>("ammoIcon")
      .field<&TVXWeapon::ammoShootAnimation>("ammoShootAnimation")
      .field<&TVXWeapon::ammoReloadAnimation>("ammoReloadAnimation")
      .field<&TVXWeapon::soundShoot>("soundShoot")
      .field<&TVXWeapon::soundEmpty>("soundEmpty")
      .field<&TVXWeapon::soundReload>("soundReload")
      .field<&TVXWeapon::crosshair>("crosshair");
  // enemy_prefab, civilians and cut_scene_player are authored fields, yet game_starter::on_create
  // replaces them with its own lists right after it builds the environment. Values authored on an
  // environment built that way are therefore lost; they must be set on the starter. With
  // play_it_is on, the starter returns before that and leaves the authored values alone.
  km::type_builder<array_start_pos>()
      .field<&array_start_pos::is_cut_scene_level>("is_cut_scene_level")
      .field<&array_start_pos::enemy_prefab>("enemy_prefab")
      .field<&array_start_pos::civilians>("civilians")
      .field<&array_start_pos::cut_scene_player>("cut_scene_player")
      .field<&array_start_pos::array_enemy_pos>("array_enemy_pos")
      .field<&array_start_pos::rot_x_limits>("rot_x_limits")
      .field<&array_start_pos::should_not_fog>("should_not_fog")
      .field<&array_start_pos::speed_of_bird>("speed_of_bird")
      .field<&array_start_pos::speed_of_chasing>("speed_of_chasing");
}

// Registers the two ends of a level: the manager that reports its result and the starter that
// builds and releases it.
void register_level_flow() {
  // send_msg_for_game_end has to be registered although it looks like an internal step, because
  // call_game_end schedules it by this name through invoke. is_game_ended is not registered, so it
  // is reached by a direct C++ call.
  km::type_builder<GameManager>()
      .internal<&GameManager::counter>("counter")
      .internal<&GameManager::is_game_end>("is_game_end")
      .field<&GameManager::max_humvee>("max_humvee")
      .field<&GameManager::max_heli>("max_heli")
      .internal<&GameManager::game_end_called>("game_end_called")
      .field<&GameManager::is_game_status>("is_game_status")
      .message<&GameManager::player_dead>("player_dead")
      .message<&GameManager::player_won>("player_won")
      .message<&GameManager::call_game_end>("call_game_end")
      .message<&GameManager::send_msg_for_game_end>("send_msg_for_game_end");
  // Class-wide members belong to no object, so they go to the static field list under
  // "GameManager." names and not through the builder above.
  GameManager::register_statics();
  // level_no is internal because on_create works it out from GameManager::level_no and may change
  // both. With five entries in env_array of which only 1 and 2 are set, a chosen level 3 is tried
  // as 3, then 4, then wraps to 1, and level 1 is played. The functions that take an
  // INTERSTITIALTYPE or BANNERTYPE are left out of the messages; start_the_game and Hide_Banner
  // take no argument.
  km::type_builder<game_starter>()
      .field<&game_starter::play_it_is>("play_it_is")
      .field<&game_starter::env_array>("env_array")
      .field<&game_starter::env_array_pos>("env_array_pos")
      .field<&game_starter::prefabs_enemy_objs>("prefabs_enemy_objs")
      .field<&game_starter::civilians>("civilians")
      .field<&game_starter::cut_scene_player>("cut_scene_player")
      .field<&game_starter::start_panel>("start_panel")
      .field<&game_starter::start_objs>("start_objs")
      .internal<&game_starter::level_no>("level_no")
      .internal<&game_starter::gui_script>("gui_script")
      .internal<&game_starter::is_game_started>("is_game_started")
      .internal<&game_starter::once_called>("once_called")
      .internal<&game_starter::ads_obj>("ads_obj")
      .message<&game_starter::start_the_game>("start_the_game")
      .message<&game_starter::Hide_Banner>("Hide_Banner");
}

// Registers the rail controller in three steps: the names of its enum's values, its one class-wide
// field, then the fields and messages of each object.
void register_controller() {
  // The rows pair name and value by hand, so an enumerator added to RotationAxes has no registered
  // name until it gets a row here.
  km::register_enum<RotationAxes>(
      "RotationAxes",
      {{"MouseXAndY", RotationAxes::MouseXAndY}, {"MouseX", RotationAxes::MouseX}, {"MouseY", RotationAxes::MouseY}});
  // sensitivity is a static member, so its address is an ordinary pointer and it joins the static
  // field list, as GameManager's counters do. sensitivityX and sensitivityY belong to each
  // controller and are registered with the builder.
  km::static_fields::instance().add("TVXGameController.sensitivity", &TVXGameController::sensitivity);
  // The strings are content names and keep their spelling, odd ones such as "SpwanMyEnemies" and
  // "cutSceneTransormPlayer" included; a corrected string would no longer match content that uses
  // the present one. One message differs from its function: "SpawnEnemy" reaches
  // SpawnEnemyByMessage. targeter, gameCanvas, scopeCamera, zoom and unzoom are run-time state
  // here, while the fields of the same names on TVXPlayer are authored, so a scene sets them on
  // the player.
  km::type_builder<TVXGameController>()
      .field<&TVXGameController::playerObject>("playerObject")
      .field<&TVXGameController::player2Object>("player2Object")
      .field<&TVXGameController::currentWaypoint>("currentWaypoint")
      .field<&TVXGameController::waypoints>("waypoints")
      .field<&TVXGameController::waypointArrow>("waypointArrow")
      .field<&TVXGameController::startDelay>("startDelay")
      .field<&TVXGameController::soundSourceTag>("soundSourceTag")
      .field<&TVXGameController::cutSceneTransormPlayer>("cutSceneTransormPlayer")
      .field<&TVXGameController::bulletHole>("bulletHole")
      .field<&TVXGameController::bulletHoleParticles>("bulletHoleParticles")
      .internal<&TVXGameController::playerAnimation>("playerAnimation")
      .internal<&TVXGameController::playerMoving>("playerMoving")
      .internal<&TVXGameController::enemiesLeft>("enemiesLeft")
      .internal<&TVXGameController::first_enemy>("first_enemy")
      .internal<&TVXGameController::canAlertEnemies>("canAlertEnemies")
      .internal<&TVXGameController::isGameOver>("isGameOver")
      .internal<&TVXGameController::isPaused>("isPaused")
      .internal<&TVXGameController::isMobile>("isMobile")
      .internal<&TVXGameController::enemyPrefabs>("enemyPrefabs")
      .internal<&TVXGameController::civiliansPrefabs>("civiliansPrefabs")
      .internal<&TVXGameController::isCutSceneLevel>("isCutSceneLevel")
      .internal<&TVXGameController::isCutSeeing>("isCutSeeing")
      .internal<&TVXGameController::cutScenePlayer>("cutScenePlayer")
      .internal<&TVXGameController::cutSceneCamera>("cutSceneCamera")
      .internal<&TVXGameController::ingamegui_obj>("ingamegui_obj")
      .internal<&TVXGameController::soundplayer>("soundplayer")
      .internal<&TVXGameController::objToFocus>("objToFocus")
      .internal<&TVXGameController::targeter>("targeter")
      .internal<&TVXGameController::gameCanvas>("gameCanvas")
      .internal<&TVXGameController::scopeCamera>("scopeCamera")
      .internal<&TVXGameController::scopePanel>("scopePanel")
      .internal<&TVXGameController::unscopePanel>("unscopePanel")
      .internal<&TVXGameController::scopeParent>("scopeParent")
      .internal<&TVXGameController::zoom>("zoom")
      .internal<&TVXGameController::unzoom>("unzoom")
      .internal<&TVXGameController::canTapAnywhereOnScreen>("canTapAnywhereOnScreen")
      .internal<&TVXGameController::soundSource>("soundSource")
      .internal<&TVXGameController::axes>("axes")
      .internal<&TVXGameController::finger_id>("finger_id")
      .internal<&TVXGameController::rotationXtemp>("rotationXtemp")
      .internal<&TVXGameController::rotationYtemp>("rotationYtemp")
      .internal<&TVXGameController::rotationX>("rotationX")
      .internal<&TVXGameController::rotationY>("rotationY")
      .internal<&TVXGameController::sensitivityX>("sensitivityX")
      .internal<&TVXGameController::sensitivityY>("sensitivityY")
      .internal<&TVXGameController::xMinLimit>("xMinLimit")
      .internal<&TVXGameController::xMaxLimit>("xMaxLimit")
      .internal<&TVXGameController::yMinLimit>("yMinLimit")
      .internal<&TVXGameController::yMaxLimit>("yMaxLimit")
      .internal<&TVXGameController::firstXMin>("firstXMin")
      .internal<&TVXGameController::firstXMax>("firstXMax")
      .internal<&TVXGameController::firstYMin>("firstYMin")
      .internal<&TVXGameController::firstYMax>("firstYMax")
      .internal<&TVXGameController::positionOnScreen>("positionOnScreen")
      .internal<&TVXGameController::zoomFov>("zoomFov")
      .internal<&TVXGameController::unzoomFov>("unzoomFov")
      .internal<&TVXGameController::changeFov>("changeFov")
      .internal<&TVXGameController::isZooming>("isZooming")
      .message<&TVXGameController::WaypointReached>("WaypointReached")
      .message<&TVXGameController::MoveToWaypoint>("MoveToWaypoint")
      .message<&TVXGameController::SpwanMyEnemies>("SpwanMyEnemies")
      .message<&TVXGameController::spwan_civilian>("spwan_civilian")
      .message<&TVXGameController::AlertEnemies>("AlertEnemies")
      .message<&TVXGameController::SpawnEnemyByMessage>("SpawnEnemy")
      .message<&TVXGameController::CheckForEnemies>("CheckForEnemies")
      .message<&TVXGameController::PlayerLost>("PlayerLost")
      .message<&TVXGameController::GameOver>("GameOver")
      .message<&TVXGameController::Victory>("Victory")
      .message<&TVXGameController::Pause>("Pause")
      .message<&TVXGameController::Unpause>("Unpause")
      .message<&TVXGameController::Restart>("Restart")
      .message<&TVXGameController::MainMenu>("MainMenu")
      .message<&TVXGameController::DoShoot>("DoShoot")
      .message<&TVXGameController::DoReload>("DoReload")
      .message<&TVXGameController::GiveEnemyDamage>("GiveEnemyDamage")
      .message<&TVXGameController::PickUpItem>("PickUpItem")
      .message<&TVXGameController::HitPlayer>("HitPlayer")
      .message<&TVXGameController::Aiming>("Aiming")
      .message<&TVXGameController::ZoomPressed>("ZoomPressed")
      .message<&TVXGameController::UnZoomPressed>("UnZoomPressed")
      .message<&TVXGameController::FocusAfterTime>("FocusAfterTime")
      .message<&TVXGameController::EnableEnemyAttacking>("EnableEnemyAttacking")
      .message<&TVXGameController::StartHiding>("StartHiding")
      .message<&TVXGameController::StopHiding>("StopHiding");
}

// Registers the two helpers for aiming: the camera's focus aid and the held zoom.
void register_aiming_aids() {
  // defaultFieldOFView is internal because it is the camera's own value at start. With the
  // header's defaults and rates, narrowing from 60 to 40 degrees at 1 degree per second takes 20
  // s, and widening back at 5 per second takes 4 s. SetEnemyObjectToFocusOn takes three arguments
  // and returns the part to mark, so it is not registered as a message and callers need the
  // component itself.
  km::type_builder<FocusOnEnemy>()
      .field<&FocusOnEnemy::fieldOfViewToSet>("fieldOfViewToSet")
      .field<&FocusOnEnemy::fieldOfViewSetSpeed>("fieldOfViewSetSpeed")
      .field<&FocusOnEnemy::damping>("damping")
      .internal<&FocusOnEnemy::objectToFocusOn>("objectToFocusOn")
      .internal<&FocusOnEnemy::canLook>("canLook")
      .internal<&FocusOnEnemy::nowLook>("nowLook")
      .internal<&FocusOnEnemy::canChangeFieldOfView>("canChangeFieldOfView")
      .internal<&FocusOnEnemy::defaultFieldOFView>("defaultFieldOFView")
      .field<&FocusOnEnemy::player>("player")
      .internal<&FocusOnEnemy::myCamera>("myCamera")
      .message<&FocusOnEnemy::Defocus>("Defocus")
      .message<&FocusOnEnemy::SmoothLook>("SmoothLook");
  // Both fields are run-time state, so a scene has nothing to author on this component; IsPressed
  // is its one registered message.
  km::type_builder<ContinuesZoomPressed>()
      .internal<&ContinuesZoomPressed::gameControllerScript>("gameControllerScript")
      .internal<&ContinuesZoomPressed::zoomIn>("zoomIn")
      .message<&ContinuesZoomPressed::IsPressed>("IsPressed");
}

// Registers the rail player, whose table mixes authored and run-time fields. The builder call,
// field or internal, decides the kind, not the place in the list, so a new member can stand beside
// its relatives.
void register_player() {
  // Authored values are paired with run-time ones here too: health with healthMax, hurtTime with
  // hurtTimeCount, weapons with weaponIndex and items with itemIndex. The message "ChangeHealth"
  // reaches ChangeHealthByMessage, so the two names must be kept apart when either is changed; the
  // other messages carry their function's own name.
  km::type_builder<TVXPlayer>()
      .field<&TVXPlayer::health>("health")
      .internal<&TVXPlayer::healthMax>("healthMax")
      .internal<&TVXPlayer::score>("score")
      .internal<&TVXPlayer::scoreText>("scoreText")
      .internal<&TVXPlayer::isDead>("isDead")
      .field<&TVXPlayer::playerHead>("playerHead")
      .field<&TVXPlayer::gameController>("gameController")
      .field<&TVXPlayer::gameCanvas>("gameCanvas")
      .field<&TVXPlayer::scopeCamera>("scopeCamera")
      .field<&TVXPlayer::scope>("scope")
      .field<&TVXPlayer::unscope>("unscope")
      .field<&TVXPlayer::targeter>("targeter")
      .field<&TVXPlayer::zoom>("zoom")
      .field<&TVXPlayer::unzoom>("unzoom")
      .field<&TVXPlayer::playerInterface>("playerInterface")
      .field<&TVXPlayer::crosshair>("crosshair")
      .internal<&TVXPlayer::healthGrid>("healthGrid")
      .internal<&TVXPlayer::ammoGrid>("ammoGrid")
      .internal<&TVXPlayer::deadMessage>("deadMessage")
      .internal<&TVXPlayer::reloadObject>("reloadObject")
      .field<&TVXPlayer::crosshairSpeed>("crosshairSpeed")
      .field<&TVXPlayer::shootButton>("shootButton")
      .field<&TVXPlayer::reloadButton>("reloadButton")
      .field<&TVXPlayer::hideButton>("hideButton")
      .field<&TVXPlayer::useItemButton>("useItemButton")
      .field<&TVXPlayer::nextItemButton>("nextItemButton")
      .field<&TVXPlayer::nextWeaponButton>("nextWeaponButton")
      .field<&TVXPlayer::hurtEffect>("hurtEffect")
      .field<&TVXPlayer::hurtTime>("hurtTime")
      .internal<&TVXPlayer::hurtTimeCount>("hurtTimeCount")
      .field<&TVXPlayer::soundHurt>("soundHurt")
      .field<&TVXPlayer::soundHit>("soundHit")
      .internal<&TVXPlayer::usingMouse>("usingMouse")
      .internal<&TVXPlayer::aimPosition>("aimPosition")
      .internal<&TVXPlayer::freeLookDirection>("freeLookDirection")
      .internal<&TVXPlayer::currentRecoil>("currentRecoil")
      .field<&TVXPlayer::autoHide>("autoHide")
      .field<&TVXPlayer::hidingObject>("hidingObject")
      .field<&TVXPlayer::weapons>("weapons")
      .internal<&TVXPlayer::weaponIndex>("weaponIndex")
      .field<&TVXPlayer::weaponMuzzle>("weaponMuzzle")
      .field<&TVXPlayer::items>("items")
      .internal<&TVXPlayer::itemIndex>("itemIndex")
      .internal<&TVXPlayer::shotCount>("shotCount")
      .message<&TVXPlayer::ChangeHealthByMessage>("ChangeHealth")
      .message<&TVXPlayer::ChangeHealthHostageCasualty>("ChangeHealthHostageCasualty")
      .message<&TVXPlayer::Die>("Die")
      .message<&TVXPlayer::ChangeScore>("ChangeScore")
      .message<&TVXPlayer::SetHealth>("SetHealth")
      .message<&TVXPlayer::NextWeapon>("NextWeapon")
      .message<&TVXPlayer::SetWeapon>("SetWeapon")
      .message<&TVXPlayer::Reload>("Reload")
      .message<&TVXPlayer::PickupWeapon>("PickupWeapon")
      .message<&TVXPlayer::PickupItem>("PickupItem")
      .message<&TVXPlayer::NextItem>("NextItem")
      .message<&TVXPlayer::UseItem>("UseItem");
}

}  // namespace

// constinit makes the compiler reject this table unless it is initialised at compile time. It is
// therefore ready before any dynamic initialiser runs, and the order in which source files are
// initialised cannot matter to it. register_level_types fills it and unregister_level_types
// empties it, so both must use this one object.
static constinit km::registration_table types_table;

// Opens the table for filling, runs the group functions above and then installs the content rules.
// A new level type belongs in one of those groups, so that it is registered while the table is
// open.
void register_level_types() {
  // The builders are not handed the table, so it is this object that ties them to it. It has to
  // stay a named local: a temporary would be destroyed at the end of this line, before the first
  // type is registered.
  km::registration_table::filling fill(types_table);
  // The return also skips the static fields and the content rules, so a repeated call adds nothing
  // a second time.
  if (!fill) return;  // registered already
  register_waypoints();
  register_level_flow();
  register_controller();
  register_aiming_aids();
  register_player();
  register_scene_component_types();
  // Comes last, when the registrations above have been made, and behind the same early return as
  // they are.
  install_level_content_rules();
}

// Works from the table that the registration filled, so there is no second list of types to keep
// in step when one is added or removed.
void unregister_level_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
