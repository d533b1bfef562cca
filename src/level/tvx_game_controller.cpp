/*
 * Drives a level built as a chain of stops, filling them with soldiers and civilians and riding
 * the player from one to the next. on_create finds the objects on which on_start relies, and
 * on_start ends by treating the first waypoint as reached. After that on_update handles input and
 * then calls advance_step, which waits for enemiesLeft to reach 0 where the stop asks for it,
 * spawns the next group and starts MoveToWaypoint; the arrival calls WaypointReached again.
 * RemoveElementFromArray lowers the count. The flags isGameOver, isCutSeeing and playerMoving,
 * with the ride number, decide which steps may act.
 */
#include "level/tvx_game_controller.h"

#include <algorithm>

#include "level/clip_playback.h"
#include "level/lookups.h"
#include "opponents/lookups.h"
#include "opponents/tvx_hittable.h"

#include "frontend/profile_keys.h"
#include "frontend/shop_common.h"
#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "level/tvx_pickup.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "level/tvx_waypoint_arrow.h"
#include "opponents/civilian.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_damage.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"
#include "sniper/in_game_gui.h"
#include "sniper/interactive_sound.h"
#include "sniper/lookups.h"

namespace Tavix {

float TVXGameController::sensitivity = 2.0f;

namespace {

using km::eng;

km::game_object* canvas_child(const km::ref<km::game_object>& canvas, std::string_view name) {
  const km::game_object* c = canvas.get();
  if (c == nullptr) return nullptr;
  km::transform* t = c->tf().find(name);
  return t != nullptr ? &t->owner() : nullptr;
}

// Every object below `marker`, the marker itself excluded, depth first.
void descendants(const km::game_object& marker, std::vector<km::game_object*>& out) {
  for (std::size_t i = 0; i < marker.tf().child_count(); ++i) {
    km::game_object& c = marker.tf().child(i)->owner();
    out.push_back(&c);
    descendants(c, out);
  }
}

// Draws from all depths below the marker with equal chance. The upper bound is excluded, so three
// objects give an index from 0 to 2. A marker without children gives null.
km::game_object* random_descendant(const km::game_object& marker) {
  std::vector<km::game_object*> all;
  descendants(marker, all);
  if (all.empty()) return nullptr;
  return all[static_cast<std::size_t>(eng().random().range(0, static_cast<int>(all.size())))];
}

// Points into the caller's list, so use it before that list changes. Null means that there is
// nothing to choose from.
const km::asset_ref<km::prefab>* random_template(const std::vector<km::asset_ref<km::prefab>>& list) {
  if (list.empty()) return nullptr;
  return &list[static_cast<std::size_t>(eng().random().range(0, static_cast<int>(list.size())))];
}

// Whether the player's pointer is on the HUD: any finger, and off the touch platform the mouse.
// The UI knows fingers by their own ids, so the mouse's answer alone never sees a thumb; on the
// touch platform the mouse arrives as a finger and the UI's mouse pointer is not the player's.
bool pointer_over_ui() {
  const km::ui::ui_system* ui = km::service<km::ui::ui_system>();
  if (ui == nullptr) return false;
  if (!km::service<km::platform_info>()->is_mobile() && ui->is_pointer_over_ui()) return true;
  const auto* in = km::service<km::input::input_system>();
  if (!in) return false;
  for (const km::input::touch& t : in->touches())
    if (ui->is_pointer_over_ui(t.finger_id)) return true;
  return false;
}

}  // namespace

kestrelmoor::InGameGUI* TVXGameController::hud() const {
  km::game_object* h = ingamegui_obj.get();
  return h != nullptr ? h->get_component<kestrelmoor::InGameGUI>() : nullptr;
}

kestrelmoor::array_start_pos* TVXGameController::level_record() const {
  return owner().get_component<kestrelmoor::array_start_pos>();
}

// One flag serves every message, so only the first problem is logged. Nothing is stopped here;
// on_start sets isGameOver for that.
void TVXGameController::report_missing_once(const char* what) {
  if (missing_reported_) return;
  missing_reported_ = true;
  km::log::error("TVXGameController on \"{}\": {}; the level is stopped", owner().name(), what);
}

void TVXGameController::on_create() {
  canTapAnywhereOnScreen = false;
  if (km::game_object* p = eng().find_with_tag(kestrelmoor::tags::player))
    playerObject = km::ref<TVXPlayer>(p->get_component<TVXPlayer>());
  if (TVXPlayer* p = playerObject.get()) {
    gameCanvas = p->gameCanvas;
    scopePanel = p->scope;
    targeter = p->targeter;
    unscopePanel = p->unscope;
    zoom = p->zoom;
    unzoom = p->unzoom;
    if (km::game_object* s = scopePanel.get(); s != nullptr && s->parent() != nullptr)
      scopeParent = km::ref<km::game_object>(s->parent());
    if (km::game_object* cam = p->scopeCamera.get())
      scopeCamera = km::ref<km::camera>(cam->get_component<km::camera>());
  }
  if (km::game_object* h = kestrelmoor::find_hud_object(eng())) ingamegui_obj = km::ref<km::game_object>(h);
}

void TVXGameController::on_start() {
  // A stored sensitivity beyond what the settings can set (a profile edited by hand) plays as
  // the nearest one they can; the stored value is kept.
  namespace keys = kestrelmoor::profile_keys;
  sensitivity = km::prefs().get_float(keys::sen_value);
  if (km::prefs().has_key(keys::sen_value))
    sensitivity = kestrelmoor::usable_float(keys::sen_value, sensitivity, 0.1f, 2.0f);
  kestrelmoor::array_start_pos* record = level_record();
  soundplayer = km::ref<kestrelmoor::interactive_sound_player>(kestrelmoor::find_voice());
  if (record != nullptr) {
    enemyPrefabs = record->enemy_prefab;
    civiliansPrefabs = record->civilians;
    cutScenePlayer = record->cut_scene_player;
    isCutSceneLevel = record->is_cut_scene_level;
  }
  // A cut scene needs both a place and a rig to put there. Without them the flag is taken back,
  // which also restores the rule in CheckForBulletHits that soldiers of another stop cannot be
  // hurt.
  if (isCutSceneLevel) {
    if (km::game_object* place = cutSceneTransormPlayer.get(); place != nullptr && cutScenePlayer) {
      if (kestrelmoor::InGameGUI* gui = hud(); gui != nullptr && gui->ingame_penel)
        gui->ingame_penel->set_active(false);
      if (TVXPlayer* p = playerObject.get()) {
        if (auto* a = p->owner().get_component<km::animation_player>()) a->set_enabled(false);
      }
      if (km::game_object* rig = km::instantiate(cutScenePlayer, place->tf().position(), place->tf().rotation())) {
        if (km::camera* cam = rig->get_component_in_children<km::camera>())
          cutSceneCamera = km::ref<km::game_object>(&cam->owner());
      }
      // While this is set, on_update goes no further than cut_scene_step.
      isCutSeeing = static_cast<bool>(cutSceneCamera);
    } else {
      isCutSceneLevel = false;
    }
  }
  if (!playerObject) {
    report_missing_once("no object tagged \"Player\" with a TVXPlayer");
    isGameOver = true;
    return;
  }
  if (!currentWaypoint) {
    report_missing_once("currentWaypoint is not set");
    isGameOver = true;
    return;
  }
  // Comes before WaypointReached, which counts the stop's list: the markers have to be soldiers by
  // then. With false they are not yet sent to their positions.
  SpwanMyEnemies(false);
  spwan_civilian();
  km::input::input_system* in = km::service<km::input::input_system>();
  // The split layout tells two players apart by a single pointer position, so touches are kept to
  // one.
  if (player2Object && in != nullptr) in->multi_touch_enabled = false;
  const float w = static_cast<float>(km::service<km::platform_info>()->screen_width);
  const float h = static_cast<float>(km::service<km::platform_info>()->screen_height);
  if (TVXPlayer* p2 = player2Object.get()) {
    playerObject->aimPosition = km::vec3(0.3f * w, 0.5f * h, 0.0f);
    p2->aimPosition = km::vec3(0.7f * w, 0.5f * h, 0.0f);
  } else {
    playerObject->aimPosition = km::vec3(0.5f * w, 0.5f * h, 0.0f);
  }
  if (gameCanvas) {
    if (km::game_object* score = canvas_child(gameCanvas, "TextScore")) {
      playerObject->scoreText = km::ref<km::ui::text_label>(score->get_component<km::ui::text_label>());
      playerObject->ChangeScore(0);
    }
    if (TVXPlayer* p2 = player2Object.get()) {
      if (km::game_object* score = canvas_child(gameCanvas, "TextScorePlayer2")) {
        p2->scoreText = km::ref<km::ui::text_label>(score->get_component<km::ui::text_label>());
        p2->ChangeScore(0);
      }
    }
    if (km::service<km::platform_info>()->is_mobile()) {
      isMobile = true;
      for (TVXPlayer* p : {playerObject.get(), player2Object.get()}) {
        if (p == nullptr) continue;
        if (km::game_object* ch = p->crosshair.get()) {
          if (auto* img = ch->get_component<km::ui::image>()) img->set_enabled(false);
        }
      }
    }
    for (const char* name : {"ButtonReload", "Player2ButtonReload", "HurtEffect", "Player2HurtEffect"}) {
      if (km::game_object* c = canvas_child(gameCanvas, name)) c->set_active(false);
    }
  }
  if (km::game_object* s = eng().find_with_tag(soundSourceTag))
    soundSource = km::ref<km::audio_source>(s->get_component<km::audio_source>());
  link_scope_view();
  if (auto* a = playerObject->owner().get_component<km::animation_player>())
    playerAnimation = km::ref<km::animation_player>(a);
  playerObject->tf().set_position_and_rotation(currentWaypoint->tf().position(), currentWaypoint->tf().rotation());
  WaypointReached();
}

void TVXGameController::on_update() {
  // Collected every frame, turned at the next physics step as a finger's drag is.
  if (const km::input::input_system* in = km::service<km::input::input_system>()) pending_look_ += in->look_delta();
  if (isCutSeeing) {
    cut_scene_step();
    return;
  }
  field_of_view_step();
  const float dt = eng().time().delta_time;
  // The frame in which the delay runs out is still a waiting one; play begins with the next.
  if (startDelay > 0.0f) {
    startDelay -= dt;
  } else if (!isGameOver) {
    Aiming(playerObject.get());
    if (TVXPlayer* p2 = player2Object.get()) Aiming(p2);
    free_look_step();
    fire_rate_step();
    // A press on the HUD must not fire as well. The weapon's count in fire_rate_step goes on
    // regardless.
    if (!pointer_over_ui()) {
      fire_input_step();
      hide_input_step();
      item_buttons_step();
    }
    // Comes after the input, so a stop whose last enemy is struck off during those steps can be
    // left in the same frame.
    advance_step();
  }
  target_marker_step();
}

// With the current waypoint cleared (or not waiting), the next group is spawned and the
// player carried on; with no group left the level is won.
void TVXGameController::advance_step() {
  TVXWaypoint* here = currentWaypoint.get();
  // playerMoving stays set from the start of a ride until WaypointReached clears it at a stop with
  // enemies or pickups, which keeps this step from asking for another ride at every frame.
  if (here == nullptr || playerMoving) return;
  if (here->waitForEnemies && enemiesLeft >= 1) return;
  // Has to run while currentWaypoint is still the stop being left, as spwan_civilian fills the one
  // that follows it.
  spwan_civilian();
  if (SpwanMyEnemies(true)) {
    TVXWaypoint* next = here->nextWaypoint.empty() ? nullptr : here->nextWaypoint[0].get();
    start_routine("MoveToWaypoint", MoveToWaypoint(next));
  } else {
    // With this set on_update skips the step from the next frame on, so the win is sent once.
    isGameOver = true;
    if (km::game_object* h = ingamegui_obj.get()) h->send_message("player_won");
  }
}

// Flies the cut scene's camera to the main one at 5 units a second, so 10 units take 2 s, and
// turns it by up to 80 degrees a second. Only the distance ends the flight, at less than 0.1; the
// angle is not tested.
void TVXGameController::cut_scene_step() {
  km::game_object* cam = cutSceneCamera.get();
  km::camera* main = km::camera::main();
  if (cam == nullptr || main == nullptr) {
    isCutSeeing = false;
    return;
  }
  const float dt = eng().time().delta_time;
  km::transform& t = cam->tf();
  const km::transform& goal = main->owner().tf();
  t.set_position(km::move_towards(t.position(), goal.position(), dt * 5.0f));
  t.set_rotation(km::rotate_towards(t.rotation(), goal.rotation(), dt * 80.0f));
  if (km::distance(t.position(), goal.position()) < 0.1f) {
    if (kestrelmoor::InGameGUI* gui = hud(); gui != nullptr && gui->ingame_penel) gui->ingame_penel->set_active(true);
    if (TVXPlayer* p = playerObject.get()) {
      if (auto* a = p->owner().get_component<km::animation_player>()) a->set_enabled(true);
    }
    if (km::game_object* rig = cam->parent()) rig->set_active(false);
    isCutSeeing = false;
  }
}

// Runs the stop's own events first, then goes by its soldiers. With none, the player is sent on:
// two or more ways and an arrow template offer a choice, otherwise the first way is taken, and no
// way at all leads to Victory. With soldiers the player is held and advance_step takes over.
void TVXGameController::WaypointReached() {
  if (isCutSeeing) return;
  TVXWaypoint* here = currentWaypoint.get();
  if (here == nullptr) return;
  if (here->messageScreen) km::instantiate(here->messageScreen);
  here->specialFunctions.invoke();
  if (!here->pickups.empty()) {
    for (const auto& p : here->pickups)
      if (TVXPickup* pk = p.get()) pk->owner().set_active(true);
    playerMoving = false;
  }
  if (here->enemies.empty()) {
    if (here->nextWaypoint.size() >= 2 && waypointArrow) {
      offer_fork(*here);
      return;
    }
    if (!here->nextWaypoint.empty()) {
      start_routine("MoveToWaypoint", MoveToWaypoint(here->nextWaypoint[0].get()));
    } else {
      start_routine("Victory", Victory(0.5f));
    }
    return;
  }
  // One for each entry: 3 markers give 3, since SpwanMyEnemies replaces entries in place.
  // RemoveElementFromArray counts it down, and advance_step waits for 0.
  enemiesLeft = static_cast<int>(here->enemies.size());
  playerMoving = false;
  first_enemy = true;
  on_waypoint_with_enemies(*here);
}

void TVXGameController::offer_fork(TVXWaypoint& at) {
  for (const auto& next : at.nextWaypoint) {
    TVXWaypoint* target = next.get();
    km::game_object* arrow = km::instantiate(waypointArrow, at.tf().position(), km::identity());
    if (arrow == nullptr) continue;
    fork_arrows_.emplace_back(arrow);
    if (target != nullptr) {
      const km::vec3 to = target->tf().position() - arrow->tf().position();
      // No direction can be had from a zero vector. The bound is on the squared length, so it
      // means a distance of 0.00001.
      if (km::sqr_magnitude(to) > 1e-10f) arrow->tf().set_rotation(km::look_rotation(to));
    }
    if (auto* a = arrow->get_component<TVXWaypointArrow>()) a->targetWaypoint = km::ref<TVXWaypoint>(target);
  }
}

// Within 0.5 is near enough, but unless the waypoint being left has lookAtWaypoint set, the turn
// must also come within 1 degree. The caller makes sure that playerObject is there.
bool TVXGameController::arrived(const TVXWaypoint& from, const TVXWaypoint& target) const {
  const km::transform& p = playerObject->tf();
  if (km::distance(p.position(), target.tf().position()) > 0.5f) return false;
  return from.lookAtWaypoint || km::angle(p.rotation(), target.tf().rotation()) <= 1.0f;
}

// One step of the ride; the clips and speeds are those of the waypoint being left.
void TVXGameController::movement_step(TVXWaypoint& from, TVXWaypoint& target, float dt) {
  km::transform& p = playerObject->tf();
  p.set_position(km::move_towards(p.position(), target.tf().position(), dt * from.moveSpeed));
  if (TVXPlayer* p2 = player2Object.get()) p2->tf().set_position(p.position());
  from.moveSpeed += from.moveAcceleration;
  // Far off, the player turns at a fixed rate of turnSpeed degrees a second. Within 0.5 he covers
  // a share of the angle that is left: at turnSpeed 50 and 0.02 s it is 50 * 0.02 * 0.1, a tenth
  // at each step, until arrived is content with 1 degree.
  if (km::distance(p.position(), target.tf().position()) > 0.5f) {
    km::quat wanted = target.tf().rotation();
    if (from.lookAtWaypoint) {
      const km::vec3 to = target.tf().position() - p.position();
      if (km::sqr_magnitude(to) > 1e-10f) wanted = km::look_rotation(to);
    }
    p.set_rotation(km::rotate_towards(p.rotation(), wanted, dt * from.turnSpeed));
  } else {
    if (auto* a = playerAnimation.get()) a->stop();
    p.set_rotation(km::slerp(p.rotation(), target.tf().rotation(), dt * from.turnSpeed * 0.1f));
    if (TVXPlayer* p2 = player2Object.get()) p2->tf().set_rotation(p.rotation());
  }
}

// Frees the ride however MoveToWaypoint ends. The number is compared because arrival frees it
// early: if ride 7 has arrived and WaypointReached has begun ride 8, the claim of 7 must leave the
// 8 alone.
TVXGameController::ride_claim::~ride_claim() {
  if (TVXGameController* c = self.get(); c != nullptr && c->ride_ == ride) c->ride_ = 0;
}

void TVXGameController::clear_fork_arrows() {
  for (const auto& a : fork_arrows_)
    if (km::game_object* o = a.get()) eng().destroy(*o);
  fork_arrows_.clear();
}

km::routine TVXGameController::MoveToWaypoint(TVXWaypoint* targetWaypoint) {
  // One ride at a time: a second arrow tapped a few frames after the first (or any other
  // request before arrival) would otherwise pull the player toward two branches at once, and
  // he would hang between them for good. The first choice stands.
  if (ride_ != 0) co_return;
  if (km::game_object* hide = canvas_child(gameCanvas, "ButtonHide")) hide->set_active(false);
  // Held as a reference and not a pointer, since a waypoint may vanish while the routine waits;
  // the waits below are each followed by a new test.
  km::ref<TVXWaypoint> target(targetWaypoint);
  if (!playerObject || !target) co_return;
  // The ride uses the clips and speeds of the waypoint being left; there is none before the
  // first waypoint is reached.
  km::ref<TVXWaypoint> from = currentWaypoint;
  if (!from) co_return;
  const ride_claim claim{km::ref<TVXGameController>(this), ride_ = ++rides_begun_};
  // The choice is made: the fork's other arrows would only offer a ride that cannot start.
  clear_fork_arrows();
  // Set before the delay, so advance_step cannot bring in the next group while the player still
  // waits to leave.
  playerMoving = true;
  if (from->hidingObject) on_leave_hiding();
  co_await km::wait_seconds{from->moveDelay};
  if (!from) co_return;
  if (from->startAnimation) restart_clip(playerAnimation.get(), from->startAnimation);
  for (;;) {
    if (!target || !playerObject || !from) co_return;
    if (arrived(*from, *target)) break;
    if (isGameOver) {
      if (auto* a = playerAnimation.get()) a->stop();
      co_return;
    }
    co_await km::next_frame{};
    if (!target || !playerObject || !from) co_return;
    movement_step(*from, *target, eng().time().delta_time);
  }
  if (isGameOver) co_return;
  if (from->endAnimation) restart_clip(playerAnimation.get(), from->endAnimation);
  // Changed only now: during the ride the stop being left still counts as the current one, both
  // for stop_listing and for the soldiers that CheckForBulletHits lets the player hurt.
  currentWaypoint = target;
  // Arrived: the waypoint reached may send the player on at once.
  ride_ = 0;
  WaypointReached();
}

// Fills the first stop in waypoints whose enemies list is not empty. Cleared stops have empty
// lists and are passed over, so the order of waypoints is the order of the groups, and false means
// that none is left. Each marker's entry is replaced by its soldier.
bool TVXGameController::SpwanMyEnemies(bool canAlert) {
  if (kestrelmoor::interactive_sound_player* voice = soundplayer.get()) voice->play_wave_sound();
  TVXWaypoint* group = nullptr;
  for (const auto& w : waypoints) {
    const km::game_object* o = w.get();
    TVXWaypoint* wp = o != nullptr ? o->get_component<TVXWaypoint>() : nullptr;
    if (wp != nullptr && !wp->enemies.empty()) {
      group = wp;
      break;
    }
  }
  if (group == nullptr) return false;
  for (auto& entry : group->enemies) {
    km::game_object* marker = entry.get();
    if (marker == nullptr) continue;
    // The component tells a soldier from a marker, so a repeated call leaves a group as it is.
    if (marker->get_component<kestrelmoor::enemy_damage>() != nullptr) return true;  // already spawned
    const km::asset_ref<km::prefab>* kind = random_template(enemyPrefabs);
    if (kind == nullptr) {
      report_missing_once("the level has no soldier templates to spawn");
      continue;
    }
    km::game_object* soldier = km::instantiate(*kind, marker->tf().position(), marker->tf().rotation());
    if (soldier == nullptr) continue;
    if (auto* ai = soldier->get_component<kestrelmoor::enemy_attacking_1>()) {
      // The marker stays in the scene after its entry is replaced, because the soldier is handed
      // one of the objects below it.
      ai->SaveNextPosition(random_descendant(*marker));
      // advance_step passes true, so later groups set off at once; on level 1 they do not.
      if (canAlert && kestrelmoor::GameManager::level_no != 1) ai->StartMovingToTheDesiredPostition();
    }
    entry = km::ref<km::game_object>(soldier);
  }
  // Arms the one alert that the first hit on this group sets off in GiveEnemyDamage.
  canAlertEnemies = true;
  return true;
}

// Fills the stop after the current one, by its first way, so its civilians are there before the
// player arrives.
void TVXGameController::spwan_civilian() {
  TVXWaypoint* here = currentWaypoint.get();
  if (here == nullptr || here->nextWaypoint.empty()) return;
  TVXWaypoint* next = here->nextWaypoint[0].get();
  if (next == nullptr || next->civilians.empty()) return;
  for (auto& entry : next->civilians) {
    km::game_object* marker = entry.get();
    // A stop's civilians are spawned once: when the first stop holds soldiers this runs at the
    // start and again when it is cleared, and a second set would take the first set's bodies for
    // its markers.
    if (marker == nullptr || spawned_civilian(marker)) continue;
    const km::asset_ref<km::prefab>* kind = random_template(civiliansPrefabs);
    if (kind == nullptr) {
      report_missing_once("the level has no civilian templates to spawn");
      continue;
    }
    km::game_object* civ = km::instantiate(*kind, marker->tf().position(), marker->tf().rotation());
    if (civ == nullptr) continue;
    if (auto* c = civ->get_component<kestrelmoor::Civilian>()) c->SetTarget(random_descendant(*marker));
    entry = km::ref<km::game_object>(civ);
    spawned_civilians_.push_back(entry);
  }
}

// Ask only with an entry that is not null: a civilian destroyed since then gives null too and
// would match.
bool TVXGameController::spawned_civilian(const km::game_object* entry) const {
  return std::any_of(spawned_civilians_.begin(), spawned_civilians_.end(),
                     [entry](const km::ref<km::game_object>& c) { return c.get() == entry; });
}

// The result points into the waypoint itself, so RemoveElementFromArray can compare it with the
// current stop's list and erase from it. A null soldier is turned away first, as it would match an
// emptied entry.
std::vector<km::ref<km::game_object>>* TVXGameController::stop_listing(const km::game_object* soldier) {
  if (soldier == nullptr) return nullptr;
  auto listed = [soldier](const std::vector<km::ref<km::game_object>>& list) {
    return std::any_of(list.begin(), list.end(),
                       [soldier](const km::ref<km::game_object>& r) { return r.get() == soldier; });
  };
  if (TVXWaypoint* here = currentWaypoint.get(); here != nullptr && listed(here->enemies)) return &here->enemies;
  for (const auto& w : waypoints) {
    const km::game_object* o = w.get();
    TVXWaypoint* wp = o != nullptr ? o->get_component<TVXWaypoint>() : nullptr;
    if (wp != nullptr && listed(wp->enemies)) return &wp->enemies;
  }
  return nullptr;
}

// Builds a copy without the given index and leaves the waypoint alone: [A, B, C] without 1 gives
// [A, C]. An index outside the list, such as -1, gives all of it.
std::vector<km::ref<km::game_object>> TVXGameController::RemoveFromArray(int indexToRemove, bool civilian_check) {
  std::vector<km::ref<km::game_object>> out;
  TVXWaypoint* here = currentWaypoint.get();
  if (here == nullptr) return out;
  const auto& list = civilian_check ? here->civilians : here->enemies;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (static_cast<int>(i) != indexToRemove) out.push_back(list[i]);
  return out;
}

void TVXGameController::RemoveElementFromArray(km::game_object* obtToRemove, bool check_civilian) {
  if (km::game_object* t = targeter.get()) t->set_active(false);
  TVXWaypoint* here = currentWaypoint.get();
  auto remove_from = [obtToRemove](std::vector<km::ref<km::game_object>>& list) {
    int last = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].get() == obtToRemove && obtToRemove != nullptr) {
        list[i] = {};
        last = static_cast<int>(i);
      }
    }
    if (last >= 0) list.erase(list.begin() + last);
  };
  if (check_civilian) {
    defocus_main_camera();
    if (here != nullptr) remove_from(here->civilians);
    on_target_gone();
    return;
  }
  // Each soldier counts against the stop that spawned it. One of another stop (caught by a blast
  // before the player got there, or left behind at a stop that did not wait) is struck off its
  // own list; lowering this stop's count for it would leave the stop uncleared for ever, or
  // cleared while its own soldiers still stand.
  std::vector<km::ref<km::game_object>>* list = stop_listing(obtToRemove);
  // Lowered only for a soldier that is still listed, so reporting the same one twice counts once.
  // The list therefore has to be found before remove_from takes him off.
  if (here != nullptr && list == &here->enemies) enemiesLeft -= 1;
  defocus_main_camera();
  if (list != nullptr) remove_from(*list);
  if (here == nullptr || here->enemies.empty()) return;
  on_target_gone();
}

// Goes by tag through the whole scene, so soldiers of other stops are set off too.
void TVXGameController::AlertEnemies() {
  for (km::game_object* s : eng().find_all_with_tag(kestrelmoor::tags::enemy_soldier)) {
    if (auto* ai = s->get_component<kestrelmoor::enemy_attacking_1>()) ai->StartMovingToTheDesiredPostition();
  }
}

// True means that the current stop's list holds no enemies any more; false also stands for having
// no current waypoint.
bool TVXGameController::CheckForEnemies() {
  TVXWaypoint* here = currentWaypoint.get();
  TVXWaypoint* next = (here != nullptr && !here->nextWaypoint.empty()) ? here->nextWaypoint[0].get() : nullptr;
  km::log::info("{}", next != nullptr ? next->owner().name() : std::string("null"));
  return here != nullptr && here->enemies.empty();
}

// The object is only hidden, not destroyed, so SpawnEnemy can bring it back. It may be gone by the
// end of the delay.
km::routine TVXGameController::DespawnEnemy(km::game_object* deactivatedObject, float deactivateDelay) {
  km::ref<km::game_object> obj(deactivatedObject);
  co_await km::wait_seconds{deactivateDelay};
  if (km::game_object* o = obj.get()) o->set_active(false);
}

void TVXGameController::PlayerLost() {
  if (km::game_object* h = ingamegui_obj.get()) h->send_message("player_dead");
}

// The flag is set before the wait, so play stops at once and not after the delay.
km::routine TVXGameController::GameOver(float delay) {
  isGameOver = true;
  co_await km::wait_seconds{delay};
}

km::routine TVXGameController::Victory(float delay) {
  isGameOver = true;
  co_await km::wait_seconds{delay};
}

void TVXGameController::Pause(bool /*showMenu*/) {
  isPaused = true;
  eng().set_time_scale(0.0f);
}

void TVXGameController::Unpause() {
  isPaused = false;
  eng().set_time_scale(1.0f);
}

}  // namespace Tavix
