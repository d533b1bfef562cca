#include "app/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "app/autoplay/bot_scene.h"
#include "level/continues_zoom_pressed.h"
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
#include "opponents/tvx_enemy.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/house_ad_screen.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace km::app {

namespace {

using input::event;

// Device ids of the bot's fingers, far from anything a real screen reports.
constexpr std::int64_t device_base = 0x6b6d0000;

// Targets farther than this are shot through the zoomed scope.
constexpr float zoom_range = 14.0f;

// The world position of the first collider in a hierarchy (what a tap must hit), else its own.
vec3 tap_point(const game_object& o) {
  if (const auto* c = o.get_component_in_children<physics::collider>()) return c->world_bounds().center();
  return o.tf().position();
}

bool on_screen(const vec3& p) {
  return p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f &&
         p.x <= static_cast<float>(service<platform_info>()->screen_width) &&
         p.y <= static_cast<float>(service<platform_info>()->screen_height);
}

}  // namespace

autoplay_bot::autoplay_bot(engine& e, input::input_system& in) : eng_(e), in_(in) {}

void autoplay_bot::start(const autoplay_settings& s) {
  settings_ = s;
  settings_.skill = std::clamp(s.skill, 0.0f, 1.0f);
  rng_.seed(s.seed);
  wave_reported_ = false;
  running_ = true;
  say("waiting");
}

void autoplay_bot::stop() {
  release_all();
  running_ = false;
  say("off");
}

void autoplay_bot::say(std::string what) {
  if (what == activity_) return;
  activity_ = std::move(what);
  log::debug("autoplay: {}", activity_);
}

// ---- fingers

void autoplay_bot::finger_down(finger f, vec2 at) {
  event e;
  e.type = event::kind::finger_down;
  e.finger = device_base + f;
  e.finger_slot = -1;
  e.position = at;
  in_.inject(e);
  fingers_[f].down = true;
  fingers_[f].at = at;
}

void autoplay_bot::finger_move(finger f, vec2 to) {
  if (!fingers_[f].down) return;
  event e;
  e.type = event::kind::finger_move;
  e.finger = device_base + f;
  e.position = to;
  in_.inject(e);
  fingers_[f].at = to;
}

void autoplay_bot::finger_up(finger f) {
  if (!fingers_[f].down) return;
  event e;
  e.type = event::kind::finger_up;
  e.finger = device_base + f;
  e.position = fingers_[f].at;
  in_.inject(e);
  fingers_[f].down = false;
  fingers_[f].hold_frames = 0;
  // The lift reaches the game with the next input sample and the click after it; until then
  // the scene still looks untouched, and a second tap would undo a toggle's first.
  fingers_[f].rest_frames = 3;
}

bool autoplay_bot::busy(finger f) const { return fingers_[f].down || fingers_[f].rest_frames > 0; }

void autoplay_bot::tap(finger f, vec2 at, int frames) {
  if (busy(f)) return;
  finger_down(f, at);
  fingers_[f].hold_frames = std::max(frames, 1);
}

void autoplay_bot::tick_taps() {
  for (int f : {fire_finger, tap_finger}) {
    finger_state& s = fingers_[f];
    if (!s.down && s.rest_frames > 0) --s.rest_frames;
    if (s.down && s.hold_frames > 0 && --s.hold_frames == 0) finger_up(static_cast<finger>(f));
  }
}

void autoplay_bot::release_all() {
  for (int f : {look_finger, fire_finger, tap_finger}) finger_up(static_cast<finger>(f));
}

// ---- the frame

void autoplay_bot::step() {
  if (!running_) return;
  tick_taps();
  // An ad over the game holds it until it is closed, as a player would close it.
  if (close_ad()) return;
  const auto* gui = kestrelmoor::find_hud(eng_);
  // Only a level waiting behind its start screen has a start button worth looking for.
  if ((gui == nullptr || gui->Mode == -1) && press_start()) return;
  if (gui != nullptr && gui->Mode == 2) {
    release_all();
    say("level over");
    return;
  }
  // A level without the rail controller may be a wave level, played with the rifle rig.
  if (rail() == nullptr && wave_step()) return;
  if (hide_or_leave_cover()) {
    finger_up(look_finger);
    return;
  }
  if (aim_and_fire()) return;
  finger_up(look_finger);
  if (set_zoom(false)) return;
  if (take_fork_or_pickup()) return;
  say("waiting");
}

bool autoplay_bot::press_start() {
  for (const auto& o : eng_.objects()) {
    if (!o->active_in_hierarchy() || !o->visible_to_lookups()) continue;
    const auto* b = o->get_component<ui::button>();
    if (b == nullptr || !b->is_interactable() || !calls(b->on_click, "start_the_game")) continue;
    say("tapping start");
    tap(tap_finger, centre_of(*o), 2);
    return true;
  }
  return false;
}

bool autoplay_bot::close_ad() {
  for (const auto& o : eng_.objects()) {
    if (o->name() != "Close" || o->parent() == nullptr || o->parent()->name() != services::house_ad_screen::root_name)
      continue;
    if (!o->active_in_hierarchy()) return false;
    const auto* b = o->get_component<ui::button>();
    if (b == nullptr || !b->is_interactable()) return true;  // not closable yet: wait for it
    say("closing an ad");
    tap(tap_finger, centre_of(*o), 2);
    return true;
  }
  return false;
}

game_object* autoplay_bot::choose_target() {
  if (blocked_frames_ > 0) --blocked_frames_;
  const Tavix::TVXGameController* c = rail();
  if (c == nullptr || !c->currentWaypoint || c->playerMoving || c->isGameOver) return nullptr;
  const game_object* here = &c->currentWaypoint->owner();
  const Tavix::TVXPlayer* player = c->playerObject.get();
  if (player == nullptr || player->isDead) return nullptr;
  game_object* best = nullptr;
  float best_distance = 1e30f;
  for (game_object* s : eng_.find_all_with_tag(kestrelmoor::tags::enemy_soldier)) {
    const auto* d = s->get_component<kestrelmoor::enemy_damage>();
    if (d == nullptr || d->is_dead) continue;
    // Shots only hurt the soldiers of the waypoint where the player stands.
    if (d->my_waypoint.get() != here && !c->isCutSceneLevel) continue;
    const float dist = distance(s->tf().position(), player->tf().position());
    if (s->creation_serial() == target_serial_) return s;  // stay on the one already chosen
    if (s->creation_serial() == blocked_serial_ && blocked_frames_ > 0) continue;
    if (dist < best_distance) {
      best_distance = dist;
      best = s;
    }
  }
  // The rail package's own gunners shoot at the player wherever he stands.
  for (Tavix::TVXEnemy* en : eng_.find_objects_of_type<Tavix::TVXEnemy>()) {
    game_object& o = en->owner();
    if (en->isDead || !o.active_in_hierarchy()) continue;
    if (o.creation_serial() == target_serial_) return &o;
    if (o.creation_serial() == blocked_serial_ && blocked_frames_ > 0) continue;
    const float dist = distance(o.tf().position(), player->tf().position()) * 0.5f;  // they hurt: first
    if (dist < best_distance) {
      best_distance = dist;
      best = &o;
    }
  }
  return best;
}

// A point of the soldier that a straight line from the scope reaches without meeting cover
// first: the head, then the other parts from the top down. None when he is out of sight.
std::optional<vec3> autoplay_bot::aim_point(game_object& soldier, const vec3& from) const {
  std::vector<std::pair<float, vec3>> parts;  // (priority, point): lower first
  for (physics::collider* c : soldier.get_components_in_children<physics::collider>()) {
    const game_object& o = c->owner();
    // A shape may sit off its object's origin, and a tall one may show only its top over a
    // parapet: try its middle and heights up and down its bounds.
    const auto box = c->world_bounds();
    const vec3 mid = box.center();
    const float head_bonus = o.compare_tag(kestrelmoor::tags::head) ? -1e6f : 0.0f;
    parts.emplace_back(head_bonus - mid.y, mid);
    for (float f : {0.8f, 0.65f, 0.35f, 0.2f}) {
      const vec3 at(mid.x, box.min.y + (box.max.y - box.min.y) * f, mid.z);
      parts.emplace_back(head_bonus - at.y + 0.01f, at);
    }
  }
  if (parts.empty()) parts.emplace_back(0.0f, soldier.tf().position() + vec3(0.0f, 1.2f, 0.0f));
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [priority, at] : parts) {
    const vec3 to = at - from;
    const float length = magnitude(to);
    if (length < 1e-3f) continue;
    ray_hit hit;
    if (!physics::raycast(from, to / length, hit, length + 0.5f) || hit.object.get() == nullptr) continue;
    if (is_part_of(hit.object.get(), soldier)) return at;
  }
  return std::nullopt;
}

Tavix::TVXGameController* autoplay_bot::rail() const { return kestrelmoor::find_rail_controller(eng_); }

// A control of the rail level's own HUD canvas, by name, while it is on screen.
game_object* autoplay_bot::rail_control(std::string_view name) const {
  const Tavix::TVXGameController* c = rail();
  const game_object* canvas = c != nullptr ? c->gameCanvas.get() : nullptr;
  transform* found = canvas != nullptr ? canvas->tf().find(name) : nullptr;
  return found != nullptr && found->owner().active_in_hierarchy() ? &found->owner() : nullptr;
}

// Taps the HUD's zoom toggle when the scope is not already as wanted; true if it tapped.
bool autoplay_bot::set_zoom(bool in) {
  game_object* button = rail_control("ButtonZoom");
  if (button == nullptr || busy(tap_finger)) return false;
  const auto* toggle = button->get_component<Tavix::ContinuesZoomPressed>();
  if (toggle == nullptr || toggle->zoomIn == in) return false;
  say(in ? "zooming in" : "zooming out");
  tap(tap_finger, centre_of(*button), 2);
  return true;
}

bool autoplay_bot::aim_and_fire() {
  game_object* target = choose_target();
  if (target == nullptr) {
    target_serial_ = 0;
    return false;
  }
  const Tavix::TVXGameController* c = rail();
  camera* scope = c->scopeCamera.get();
  if (scope == nullptr) return false;
  const float sensitivity = Tavix::TVXGameController::sensitivity;
  if (sensitivity <= 0.0f) {
    say("cannot aim: the look sensitivity is 0");
    return false;
  }
  auto unit = [this] { return rng_.range(-1.0f, 1.0f); };
  if (target->creation_serial() != target_serial_) {
    target_serial_ = target->creation_serial();
    zoom_losses_ = near_frames_ = lost_frames_ = 0;
    const float lag = 1.0f - settings_.skill;
    reaction_frames_ = 4 + static_cast<int>(lag * 30.0f * (0.5f + 0.5f * (unit() + 1.0f)));
    settle_frames_ = 0;
  }
  // The aim wanders a little, more for a weaker player.
  const float wander = (1.0f - settings_.skill) * 6.0f;
  wobble_ = wobble_ * 0.9f + vec2(unit(), unit()) * wander * 0.1f;

  const float w = static_cast<float>(scope->pixel_width());
  const float h = static_cast<float>(scope->pixel_height());
  const vec2 centre(std::floor(w * 0.5f), std::floor(h * 0.5f));
  const std::optional<vec3> mark = aim_point(*target, scope->owner().tf().position());
  if (!mark) {
    // Out of sight behind cover: try another soldier for a while.
    blocked_serial_ = target_serial_;
    blocked_frames_ = 45;
    target_serial_ = 0;
    say("looking for a clear shot");
    return true;
  }
  const vec3 p = scope->world_to_screen_point(*mark);
  const float fov = scope->field_of_view();
  const float focal = (h * 0.5f) / std::tan(radians(fov * 0.5f));
  vec2 off = p.z > 0.0f ? vec2(p.x, p.y) - centre + wobble_ : vec2(p.x < centre.x ? -w : w, 0.0f);
  const vec2 angle(degrees(std::atan(off.x / focal)), degrees(std::atan(off.y / focal)));
  // Far targets are finished through the zoomed scope once the wide view has them near the
  // middle; one that slips out of the narrow view is found again wide.
  // It gives the zoom up on a target it has lost twice that way.
  const float off_degrees = p.z > 0.0f ? magnitude(angle) : 180.0f;
  const float range = distance(*mark, scope->owner().tf().position());
  near_frames_ = off_degrees < 1.5f ? near_frames_ + 1 : 0;
  lost_frames_ = off_degrees > fov * 0.6f ? lost_frames_ + 1 : 0;
  if (near_frames_ >= 4 && range > zoom_range && zoom_losses_ < 2) {
    set_zoom(true);
  } else if (lost_frames_ >= 10 || range <= zoom_range * 0.8f) {
    if (set_zoom(false) && lost_frames_ >= 10) ++zoom_losses_;
  }
  // A drag of one pixel turns the scope by fov / 300 x sensitivity degrees; the look eases in
  // over a few steps, so only part of the way is dragged each frame.
  const float per_pixel = fov / 300.0f * sensitivity;
  vec2 drag = angle / per_pixel * 0.35f;
  const float cap = 40.0f;
  drag = vec2(std::clamp(drag.x, -cap, cap), std::clamp(drag.y, -cap, cap));

  // The look finger works in the middle of the screen and lifts to grip again near its edges.
  const vec2 screen(static_cast<float>(service<platform_info>()->screen_width),
                    static_cast<float>(service<platform_info>()->screen_height));
  const vec2 home(screen.x * 0.42f, screen.y * 0.5f);
  finger_state& look = fingers_[look_finger];
  if (!look.down) {
    finger_down(look_finger, home);
    say("aiming");
    return true;
  }
  const vec2 next = look.at + drag;
  if (next.x < screen.x * 0.12f || next.x > screen.x * 0.72f || next.y < screen.y * 0.15f ||
      next.y > screen.y * 0.85f) {
    finger_up(look_finger);
    return true;
  }
  if (magnitude(drag) > 0.01f) finger_move(look_finger, next);

  // On target when the scope's centre line meets this soldier, not a civilian or a wall; the
  // zoomed view magnifies the aim's wander, so a few pixels off through it can still be a hit.
  ray_hit hit;
  const ray r = scope->screen_point_to_ray(vec3(centre, 0.0f));
  const bool on_target = physics::raycast(r.origin, r.direction, hit, 1000.0f) && hit.object.get() != nullptr &&
                         is_part_of(hit.object.get(), *target) &&
                         hit.object->get_component_in_parent<kestrelmoor::Civilian>() == nullptr;
  const float tolerance = 3.0f + (1.0f - settings_.skill) * 4.0f;
  if (p.z <= 0.0f || (magnitude(off) > tolerance && !on_target)) {
    settle_frames_ = 0;
    say("aiming");
    return true;
  }
  if (++settle_frames_ < reaction_frames_ || !on_target) return true;
  const Tavix::TVXPlayer* player = c->playerObject.get();
  const Tavix::TVXWeapon* weapon = player != nullptr ? player->current_weapon() : nullptr;
  if (weapon == nullptr || weapon->ammoCount <= 0 || weapon->fireRateCount < weapon->fireRate) {
    say("waiting for the weapon");
    return true;
  }
  game_object* control = fire_control();
  if (control == nullptr) {
    say("no fire control on screen");
    return true;
  }
  if (busy(fire_finger)) return true;
  tap(fire_finger, centre_of(*control), 1);
  ++shots_;
  say("firing");
  settle_frames_ = 0;
  reaction_frames_ = 2;
  return true;
}

// The HUD control whose press fires, found once and kept while it stays on screen.
game_object* autoplay_bot::fire_control() {
  if (game_object* o = fire_control_.get(); o != nullptr && o->active_in_hierarchy()) return o;
  fire_control_ = {};
  for (const auto& o : eng_.objects()) {
    if (!o->active_in_hierarchy() || !o->visible_to_lookups()) continue;
    const auto* t = o->get_component<ui::event_trigger>();
    if (t == nullptr || !calls(t->on_pointer_down, "DoShoot")) continue;
    fire_control_ = ref<game_object>(o.get());
    return o.get();
  }
  return nullptr;
}

// At a stop with cover it ducks behind it when a round has just hit it or while the rifle
// reloads, stays there a moment, and steps out again, all by tapping the HUD's hide button.
bool autoplay_bot::hide_or_leave_cover() {
  const Tavix::TVXGameController* c = rail();
  const Tavix::TVXPlayer* player = c != nullptr ? c->playerObject.get() : nullptr;
  if (player == nullptr || player->isDead || c->isGameOver) return false;
  const int health = player->health;
  const bool hurt = last_health_ >= 0 && health < last_health_;
  last_health_ = health;
  game_object* hide = rail_control("ButtonHide");
  const auto* button = hide != nullptr ? hide->get_component<ui::button>() : nullptr;
  if (button == nullptr || !button->is_interactable() || c->playerMoving) {
    cover_ = cover_step::out;
    return false;
  }
  if (busy(tap_finger)) return cover_ != cover_step::out;
  ++cover_frames_;
  switch (cover_) {
    case cover_step::stepping_in:
      // Stepping in takes a moment; give it up if it never happens.
      if (player->hidingObject) {
        cover_ = cover_step::in;
        cover_frames_ = 0;
      } else if (cover_frames_ > 90) {
        cover_ = cover_step::out;
      }
      return cover_ != cover_step::out;
    case cover_step::in:
      if (!player->hidingObject) {  // sent out (the cover was shot away)
        cover_ = cover_step::out;
        return false;
      }
      if (cover_frames_ < cover_wanted_) {
        if (!set_zoom(false)) say("in cover");  // nothing to see through the scope here
        return true;
      }
      say("leaving cover");
      tap(tap_finger, centre_of(*hide), 2);
      cover_ = cover_step::stepping_out;
      cover_frames_ = 0;
      return true;
    case cover_step::stepping_out:
      if (!player->hidingObject || cover_frames_ > 90) cover_ = cover_step::out;
      return cover_ != cover_step::out;
    case cover_step::out:
      break;
  }
  const Tavix::TVXWeapon* weapon = player->current_weapon();
  const bool reloading = weapon != nullptr && weapon->ammoCount <= 0;
  if ((!hurt && !reloading) || c->enemiesLeft <= 0 || player->hidingObject) return false;
  cover_wanted_ = reloading ? 90 : rng_.range(60, 151);
  cover_ = cover_step::stepping_in;
  cover_frames_ = 0;
  say("taking cover");
  tap(tap_finger, centre_of(*hide), 2);
  return true;
}

bool autoplay_bot::take_fork_or_pickup() {
  const Tavix::TVXGameController* c = rail();
  camera* main = camera::main();
  if (c == nullptr || main == nullptr || !c->currentWaypoint || c->isGameOver) return false;
  if (busy(tap_finger)) return true;
  // Pickups at this waypoint first, then the arrows of a fork.
  for (const auto& p : c->currentWaypoint->pickups) {
    const Tavix::TVXPickup* pk = p.get();
    if (pk == nullptr || pk->isPickedup || !pk->owner().active_in_hierarchy()) continue;
    const vec3 s = main->world_to_screen_point(tap_point(pk->owner()));
    if (!on_screen(s)) continue;
    say("taking a pickup");
    tap(tap_finger, vec2(s.x, s.y), 3);
    return true;
  }
  auto arrows = eng_.find_objects_of_type<Tavix::TVXWaypointArrow>();
  if (arrows.empty()) {
    fork_wait_ = 0;
    return false;
  }
  if (++fork_wait_ < 20) {
    say("choosing a branch");
    return true;
  }
  const auto first = static_cast<std::size_t>(rng_.range(0, static_cast<int>(arrows.size())));
  for (std::size_t tries = 0; tries < arrows.size(); ++tries) {
    const Tavix::TVXWaypointArrow* a = arrows[(first + tries) % arrows.size()];
    if (a->isPickedup) continue;
    const vec3 s = main->world_to_screen_point(tap_point(a->owner()));
    if (!on_screen(s)) continue;
    say("taking the fork");
    tap(tap_finger, vec2(s.x, s.y), 3);
    fork_wait_ = 0;
    return true;
  }
  say("no arrow on screen");
  return true;
}

}  // namespace km::app
