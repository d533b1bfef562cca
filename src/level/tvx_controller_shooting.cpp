// The controller's shooting: fire input, the shot along the scope's centre, hit resolution
// against soldiers, scenery and civilians, reloading, tap-to-take and the hurt flash.
#include <cmath>

#include "frontend/game_data.h"
#include "frontend/settings_comfort.h"
#include "level/clip_playback.h"
#include "level/game_manager.h"
#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_pickup.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "level/tvx_waypoint_arrow.h"
#include "level/tvx_weapon.h"
#include "opponents/civilian.h"
#include "opponents/enemy_damage.h"
#include "opponents/lookups.h"
#include "opponents/on_barrel_explode.h"
#include "opponents/tvx_hittable.h"
#include "opponents/tvx_projectile.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/effects/effects.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "sniper/in_game_gui.h"
#include "sniper/interactive_sound.h"

namespace Tavix {

namespace {

using km::eng;

km::input::input_system* shot_input() { return km::service<km::input::input_system>(); }

// Climbs the parents to the root; an object without a parent is its own root. CheckForBulletHits
// needs this because a shot strikes a body part while enemy_damage is looked for on the root.
km::game_object& topmost(km::game_object& o) {
  km::game_object* r = &o;
  while (r->parent() != nullptr) r = r->parent();
  return *r;
}

void play_sound(const km::ref<km::audio_source>& source, const km::asset_ref<km::audio_clip>& clip,
                float scale = 1.0f) {
  km::audio_source* s = source.get();
  if (s == nullptr || !clip) return;
  // The pitch follows the time scale, so at half speed the clip plays at pitch 0.5. It is set on
  // the shared source, not on the one shot.
  s->pitch = eng().time().time_scale;
  s->play_one_shot(clip, scale);
}

// Enabling the shake starts it; off and on again restarts one that is still running.
void shake_main_camera() {
  km::camera* main = km::camera::main();
  if (main == nullptr) return;
  if (auto* shake = main->owner().get_component<km::camera_shake>()) {
    shake->set_enabled(false);
    shake->motion_scale = kestrelmoor::comfort::motion_scale();
    shake->set_enabled(true);
  }
}

// An autoFire weapon answers for as long as the button is held, any other only in the frame of the
// press. Without an input service nothing fires.
bool triggers(const TVXWeapon& w, const std::string& button) {
  km::input::input_system* in = shot_input();
  if (in == nullptr) return false;
  return w.autoFire ? in->get_button(button) : in->get_button_down(button);
}

}  // namespace

// Each player's current weapon counts the seconds since its last shot, and Shoot refuses while the
// count is below fireRate. So fireRate is an interval: at 0.25 and frames of 0.125 s the weapon is
// ready after two frames. A weapon that is not in hand does not count on.
void TVXGameController::fire_rate_step() {
  const float dt = eng().time().delta_time;
  for (TVXPlayer* p : {playerObject.get(), player2Object.get()}) {
    if (p == nullptr) continue;
    TVXWeapon* w = p->current_weapon();
    if (w == nullptr) continue;
    if (w->fireRateCount < w->fireRate) {
      w->fireRateCount += dt;
    } else if (km::service<km::platform_info>()->is_mobile()) {
      // On phones the crosshair shows from a shot until the weapon is ready again.
      if (km::game_object* ch = p->crosshair.get()) {
        if (auto* img = ch->get_component<km::ui::image>(); img != nullptr && img->enabled()) img->set_enabled(false);
      }
    }
  }
}

// Sorts the frame's input by layout. With split off the first player uses his own buttons, as does
// a second one off the phone; with split on, one press serves both and its place on the screen
// picks who acts. A first player in hiding stops all of it, the second player's shots included.
void TVXGameController::fire_input_step() {
  TVXPlayer* first = playerObject.get();
  if (first == nullptr || first->hidingObject) return;
  km::input::input_system* in = shot_input();
  if (in == nullptr) return;
  TVXPlayer* second = player2Object.get();
  const bool split = km::service<km::platform_info>()->is_mobile() && second != nullptr && !second->isDead;
  if (!split) {
    if (TVXWeapon* w = first->current_weapon()) {
      if (triggers(*w, first->shootButton)) {
        // With canTapAnywhereOnScreen off, as on_create sets it, the press is still used up here:
        // there is no shot, and no look at the reload button in this frame.
        if (canTapAnywhereOnScreen) Shoot(first);
      } else if (w->ammoCount <= 0 && in->get_button_down(first->reloadButton)) {
        first->Reload(true);
      }
    }
    if (in->get_button(first->shootButton)) PickUpItem(first);
    if (!km::service<km::platform_info>()->is_mobile() && second != nullptr) {
      if (TVXWeapon* w = second->current_weapon()) {
        if (triggers(*w, second->shootButton))
          Shoot(second);
        else if (w->ammoCount <= 0 && in->get_button_down(second->reloadButton))
          second->Reload(true);
      }
      if (in->get_button(second->shootButton)) PickUpItem(second);
    }
    return;
  }
  // On a screen 1000 wide, x = 501 is the second player's half and x = 500 still the first's.
  TVXPlayer* acting = in->mouse_position().x > 0.5f * static_cast<float>(km::service<km::platform_info>()->screen_width)
                          ? second
                          : first;
  if (TVXWeapon* w = acting->current_weapon()) {
    if (triggers(*w, first->shootButton))
      Shoot(acting);
    else if (w->ammoCount <= 0 && in->get_button_down(first->reloadButton))
      acting->Reload(true);
  }
  if (in->get_button(first->shootButton)) PickUpItem(acting);
}

void TVXGameController::item_buttons_step() {
  km::input::input_system* in = shot_input();
  if (in == nullptr) return;
  if (TVXPlayer* p = playerObject.get()) {
    if (in->get_button_down(p->useItemButton)) p->UseItem();
    if (in->get_button_down(p->nextItemButton)) p->NextItem();
    // The default "button" is the wheel's axis, which the input map keeps as an axis only.
    const bool next_weapon = in->has_button(p->nextWeaponButton) && in->get_button_down(p->nextWeaponButton);
    if (next_weapon || in->get_axis_raw("Mouse ScrollWheel") != 0.0f) p->NextWeapon();
  }
  if (TVXPlayer* p = player2Object.get()) {
    if (in->get_button_down(p->useItemButton)) p->UseItem();
    if (in->get_button_down(p->nextItemButton)) p->NextItem();
    if (in->has_button(p->nextWeaponButton) && in->get_button_down(p->nextWeaponButton)) p->NextWeapon();
  }
}

// Skips the checks of fire_input_step, such as hiding and canTapAnywhereOnScreen, but keeps those
// of Shoot: a dead player or a weapon still counting fires nothing.
void TVXGameController::DoShoot() { Shoot(playerObject.get()); }

void TVXGameController::Shoot(TVXPlayer* player) {
  if (player == nullptr || player->isDead) return;
  TVXWeapon* w = player->current_weapon();
  if (w == nullptr) return;
  if (w->fireRateCount < w->fireRate) return;
  // Reset before the ammunition is looked at, so an empty weapon also clicks no faster than
  // fireRate allows.
  w->fireRateCount = 0.0f;
  if (w->ammoCount >= 1) {
    w->ammoCount -= 1;
    player->shotCount += 1.0f;
    if (gameCanvas && w->ammoShootAnimation) {
      if (km::game_object* grid = player->ammoGrid.get()) {
        // The round is already taken off, so the count is the index of its icon: going from 6
        // rounds to 5, child 5 is the sixth slot.
        if (km::transform* slot = grid->tf().child(static_cast<std::size_t>(w->ammoCount))) {
          if (km::transform* icon = slot->find("AmmoIcon")) restart_clip(&icon->owner(), w->ammoShootAnimation);
        }
      }
    }
    if (km::game_object* ch = player->crosshair.get()) {
      if (ch->get_component<km::animation_player>() != nullptr) {
        if (isMobile) {
          if (auto* img = ch->get_component<km::ui::image>()) img->set_enabled(true);
        }
        restart_clip(ch);
      }
    }
    // One round pays for all the pellets. Recoil is added only after the loop, so it cannot move
    // the aim within a shot.
    for (int pellet = 0; pellet < w->pelletsPerShot; ++pellet) shoot_pellet(*player, *w);
    const float scale_x = gameCanvas ? gameCanvas->tf().local_scale().x : 1.0f;
    const float scale_y = gameCanvas ? gameCanvas->tf().local_scale().y : 1.0f;
    player->currentRecoil.x += eng().random().range(-w->recoil.x * scale_x, w->recoil.x);
    player->currentRecoil.y += w->recoil.y * scale_y;
    play_sound(soundSource, w->soundShoot, 2.0f);
  }
  // Checked after the shot as well, so the last round plays both its shot and the empty sound.
  // DoReload starts only if the button was still hidden; its being shown keeps further pulls of
  // the trigger from starting a second one.
  if (w->ammoCount <= 0) {
    if (km::ui::button* r = player->reloadObject.get(); gameCanvas && r != nullptr && !r->owner().active_self()) {
      r->owner().set_active(true);
      start_routine("DoReload", DoReload());
    }
    play_sound(soundSource, w->soundEmpty);
  }
}

// Casts one ray through the middle of the scope's picture and settles the hit at once, even for a
// projectile: CheckForBulletHits runs in this call, before the projectile has flown.
void TVXGameController::shoot_pellet(TVXPlayer& player, TVXWeapon& w) {
  km::camera* cam = scopeCamera.get();
  if (cam == nullptr) return;
  const km::vec3 centre(static_cast<float>(cam->pixel_width() / 2), static_cast<float>(cam->pixel_height() / 2), 0.0f);
  const km::ray r = cam->screen_point_to_ray(centre);
  km::ray_hit hit;
  // hitRange limits a plain shot, but for a projectile it becomes hitArea, so the ray then gets a
  // reach of its own.
  if (!km::physics::raycast(r.origin, r.direction, hit, w.projectile ? 10000.0f : w.hitRange)) return;
  kestrelmoor::GameManager::total_bullets_fired += 1;
  km::game_object* hit_object = hit.object.get();
  if (w.projectile) {
    km::game_object* shot = km::instantiate(w.projectile, r.origin, km::identity());
    if (shot == nullptr) return;
    if (km::game_object* muzzle = player.weaponMuzzle.get()) shot->tf().set_position(muzzle->tf().position());
    TVXProjectile* p = shot->get_component<TVXProjectile>();
    if (p != nullptr) {
      p->damage = km::round_to_int(w.damage);
      p->hitArea = w.hitRange;
    }
    CheckForBulletHits(hit);
    if (p != nullptr) {
      if (hit_object != nullptr) p->currentTarget = km::ref<km::game_object>(hit_object);
      shot->tf().look_at(hit.point);
      p->shotByPlayer = km::ref<TVXPlayer>(&player);
    }
    return;
  }
  // The messages climb from the struck part, which need not carry the TVXHittable itself.
  // HitObject goes out before SetHitter, and CheckForBulletHits follows in either case.
  if (hit_object != nullptr && hit_object->get_component_in_parent<TVXHittable>() != nullptr) {
    hit_object->send_message_upwards(km::message_id("HitObject"), hit, km::send_options::dont_require_receiver);
    hit_object->send_message_upwards(km::message_id("SetHitter"), km::ref<km::component>(&player),
                                     km::send_options::dont_require_receiver);
  }
  CheckForBulletHits(hit);
}

km::routine TVXGameController::DoReload() {
  const int zoom_level = kestrelmoor::game_data::Instance()->zoom;
  // A higher zoom shortens the wait: at 3 it is 0.5 s. A zoom of 0 counts as 1 to avoid dividing
  // by zero, giving 1.5 s.
  co_await km::wait_seconds{1.5f / static_cast<float>(zoom_level != 0 ? zoom_level : 1)};
  if (TVXPlayer* p = playerObject.get()) p->Reload(true);
}

// The first kind that matches takes the hit: soldier, barrel, scenery, then civilian. So a
// civilian under a root tagged as scenery is not reached.
void TVXGameController::CheckForBulletHits(const km::ray_hit& hit) {
  km::game_object* obj = hit.object.get();
  if (obj == nullptr) return;
  km::game_object& root = topmost(*obj);
  if (auto* soldier = root.get_component<kestrelmoor::enemy_damage>()) {
    kestrelmoor::GameManager::total_accurate_bullets += 1;
    const km::game_object* here = currentWaypoint ? &currentWaypoint->owner() : nullptr;
    // Soldiers of another waypoint cannot be hurt from here.
    if (soldier->my_waypoint.get() != here && !isCutSceneLevel) return;
    GiveEnemyDamage(&root);
    if (obj->compare_tag(kestrelmoor::tags::head)) {
      // Taking the tag off makes a second hit on the same head an ordinary one.
      obj->set_tag(kestrelmoor::tags::untagged);
      if (kestrelmoor::InGameGUI* gui = hud()) gui->do_headshot_things(soundplayer.get());
    }
    return;
  }
  if (obj->compare_tag(kestrelmoor::tags::explosion_barrel) || root.compare_tag(kestrelmoor::tags::explosion_barrel)) {
    // The tag may sit on the barrel's root while the shot strikes one of its parts.
    if (auto* barrel = obj->get_component_in_parent<kestrelmoor::on_barrel_explode>()) barrel->explode_barrel();
    return;
  }
  if (obj->compare_tag(kestrelmoor::tags::environment) || root.compare_tag(kestrelmoor::tags::environment)) {
    if (bulletHole) {
      km::vec3 at = hit.point;
      // Moved 0.01 toward the player, so the mark lies just in front of the surface and does not
      // flicker within it.
      if (TVXPlayer* p = playerObject.get()) at = km::move_towards(at, p->tf().position(), 0.01f);
      km::instantiate(bulletHole, at, km::identity());
    }
    if (bulletHoleParticles) km::instantiate(bulletHoleParticles, hit.point, km::identity());
    return;
  }
  if (auto* civ = obj->get_component_in_parent<kestrelmoor::Civilian>()) civ->die();
}

// Deals a fixed 500, whatever the weapon's damage. The first hit on a group also alerts the
// soldiers, once, until SpwanMyEnemies arms canAlertEnemies again; on level 1 no alert is raised
// here.
void TVXGameController::GiveEnemyDamage(km::game_object* enemy) {
  if (enemy == nullptr) return;
  if (auto* d = enemy->get_component<kestrelmoor::enemy_damage>()) d->damage_is(500.0f);
  if (kestrelmoor::GameManager::level_no != 1 && canAlertEnemies) {
    canAlertEnemies = false;
    AlertEnemies();
  }
}

// Looks from the main camera through aimPosition, not through the scope. The component must sit on
// the struck object itself, though the message may be answered further up. A fork's arrow is taken
// by the same message as an item.
void TVXGameController::PickUpItem(TVXPlayer* player) {
  km::camera* main = km::camera::main();
  if (player == nullptr || main == nullptr) return;
  const km::ray r = main->screen_point_to_ray(player->aimPosition);
  km::ray_hit hit;
  if (!km::physics::raycast(r.origin, r.direction, hit, 1000.0f)) return;
  km::game_object* obj = hit.object.get();
  if (obj == nullptr) return;
  if (obj->get_component<TVXPickup>() != nullptr || obj->get_component<TVXWaypointArrow>() != nullptr)
    obj->send_message_upwards(km::message_id("Pickup"), km::ref<km::component>(player),
                              km::send_options::dont_require_receiver);
}

void TVXGameController::HurtEffect(const km::asset_ref<km::ui::sprite>& hurtEffect) {
  const int a = eng().random().range(-300, 300);
  const int b = eng().random().range(-200, 200);
  shake_main_camera();
  TVXPlayer* player = playerObject.get();
  if (player == nullptr) return;
  km::transform* flash_tf = gameCanvas ? gameCanvas->tf().find("HurtEffect") : nullptr;
  if (km::game_object* flash = flash_tf != nullptr ? &flash_tf->owner() : nullptr) {
    flash->set_active(true);
    flash->tf().set_local_rotation(km::angle_axis(static_cast<float>(eng().random().range(0, 360)), km::vec3(0, 0, 1)));
    if (auto* rt = flash->get_component<km::ui::rect_transform>())
      rt->set_anchored_position(km::vec2(static_cast<float>(a), static_cast<float>(b)));
    if (auto* img = flash->get_component<km::ui::image>()) {
      img->source = hurtEffect;
      // The alpha is read once, a negative value meaning not yet, and scaled from there. So 0.8 at
      // a motion scale of 0.5 gives 0.4 on every hit, not 0.2 on the second.
      if (hurt_alpha_ < 0.0f) hurt_alpha_ = img->colour.a;
      img->colour.a = hurt_alpha_ * kestrelmoor::comfort::motion_scale();
    }
    restart_clip(flash);
  }
  play_sound(soundSource, player->soundHurt);
}

void TVXGameController::HitPlayer() {
  shake_main_camera();
  if (playerObject) play_sound(soundSource, playerObject->soundHit);
}

}  // namespace Tavix
