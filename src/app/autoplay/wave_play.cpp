// The bot on a wave level: the sniper post's rifle rig, worked through its HUD controls alone.
//
// The look is a one-finger drag: the touch look turns the view by field of view / 600 degrees
// a pixel (times its global multiplier) and eases the view after the asked-for heading, so the
// bot drags the asked-for heading onto the target and lets the view follow, leading a moving
// target by the frames that easing lags behind. It fires only while the scope's centre line
// meets the target (a wasted shot of an alerted player costs him health), zooms the scope on
// far targets and sets the slider's magnification by the range, and reloads when the magazines
// are spent or in a lull.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "app/autoplay/autoplay_bot.h"
#include "app/autoplay/bot_scene.h"
#include "level/game_manager.h"
#include "opponents/heli_controller.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "sniper/fps_input_controller.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"
#include "sniper/mouse_look.h"
#include "sniper/player_damage_controller.h"

namespace km::app {

struct autoplay_bot::rig_view {
  game_object* player = nullptr;
  kestrelmoor::Gun* gun = nullptr;
  kestrelmoor::MouseLook* look = nullptr;
  camera* cam = nullptr;
};

namespace {

// What the rifle's shot passes through: "Ignore Raycast" and the soldiers' "enemy" volumes.
constexpr std::uint32_t shot_mask = ~((1u << 2) | (1u << 8));
// The frames the view trails a steadily turning asked-for heading: the look's two easings (a
// third a step, then 9 x dt of the rest at 60 steps a second) lag about 2 and 5.7 frames.
constexpr float view_lag_frames = 7.7f;
// A target out of a clear line this long is left for another.
constexpr int unseen_limit = 40;

float wrap180(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

// A helicopter hovering at its post near the player: not crashed and not yet falling. One still
// flying in is left alone: it hovers over the sand that is meant to catch it when it falls.
bool hovering_helicopter(const game_object& o) {
  const auto* heli = o.get_component<kestrelmoor::heli_controller>();
  if (heli == nullptr || !heli->enabled() || heli->is_destroyed || heli->flying) return false;
  const auto* body = o.get_component<physics::rigid_body>();
  return body == nullptr || !body->use_gravity();
}

// The hull the rifle brings a helicopter down by, or null.
game_object* hull_of(game_object& heli) {
  for (transform* c : heli.tf().children())
    if (c->owner().compare_tag(kestrelmoor::tags::heli_wander) && c->owner().active_in_hierarchy()) return &c->owner();
  return nullptr;
}

// A point of `target` (its colliders below `part_root`) that a shot from `from` reaches before
// anything else: for a soldier the head first when he is near enough for it to be the surer
// kill, then his body from the chest down.
std::optional<vec3> clear_point(game_object& target, game_object& part_root, const vec3& from, bool head_first) {
  std::vector<std::pair<float, vec3>> parts;  // (order, point): lower first
  for (physics::collider* c : part_root.get_components_in_children<physics::collider>()) {
    if (c->is_trigger()) continue;
    const auto box = c->world_bounds();
    const vec3 mid = box.center();
    const bool head = c->owner().compare_tag(kestrelmoor::tags::head);
    const float rank = head ? (head_first ? -1e6f : 1e6f) : 0.0f;
    parts.emplace_back(rank - mid.y, mid);
    if (head) continue;
    for (float f : {0.7f, 0.5f, 0.3f}) {
      const vec3 at(mid.x, box.min.y + (box.max.y - box.min.y) * f, mid.z);
      parts.emplace_back(rank - at.y + 0.01f, at);
    }
  }
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [rank, at] : parts) {
    const vec3 to = at - from;
    const float length = magnitude(to);
    if (length < 1e-3f) continue;
    ray_hit hit;
    if (!physics::raycast(from, to / length, hit, length + 1.0f, shot_mask) || hit.object.get() == nullptr) continue;
    if (is_part_of(hit.object.get(), target)) return at;
  }
  return std::nullopt;
}

// The middle of a hull's largest shape when a shot from `from` reaches it first.
std::optional<vec3> cabin_point(game_object& hull, const vec3& from) {
  const physics::collider* largest = nullptr;
  float volume = -1.0f;
  for (physics::collider* c : hull.get_components_in_children<physics::collider>()) {
    if (c->is_trigger()) continue;
    const vec3 size = c->world_bounds().size();
    if (size.x * size.y * size.z > volume) {
      volume = size.x * size.y * size.z;
      largest = c;
    }
  }
  if (largest == nullptr) return std::nullopt;
  const vec3 at = largest->world_bounds().center();
  const vec3 to = at - from;
  const float length = magnitude(to);
  ray_hit hit;
  if (length < 1e-3f || !physics::raycast(from, to / length, hit, length + 1.0f, shot_mask) || !hit.object ||
      !is_part_of(hit.object.get(), hull))
    return std::nullopt;
  return at;
}

// Whether the look's limits let the view turn by `yaw_step` (taken the other way round the
// circle when that is the way within them).
bool reachable_yaw(const kestrelmoor::MouseLook& look, float& yaw_step) {
  const float lo = std::min(look.x_min_limit, look.x_max_limit);
  const float hi = std::max(look.x_min_limit, look.x_max_limit);
  for (float turn : {0.0f, 360.0f, -360.0f}) {
    const float to = look.rotationXtemp + yaw_step + turn;
    if (to >= lo - 0.01f && to <= hi + 0.01f) {
      yaw_step += turn;
      return true;
    }
  }
  return false;
}

}  // namespace

// A control of the rig's HUD whose press calls `method`, while it is on screen.
game_object* autoplay_bot::rig_control(std::string_view method) const {
  for (const auto& o : eng_.objects()) {
    if (!o->active_in_hierarchy() || !o->visible_to_lookups()) continue;
    if (const auto* b = o->get_component<ui::button>(); b != nullptr && calls(b->on_click, method)) {
      if (!b->is_interactable()) return nullptr;
      return o.get();
    }
  }
  return nullptr;
}

// The rig's fire control: the one that fires while it is held.
game_object* autoplay_bot::rig_fire_control() const {
  for (const auto& o : eng_.objects()) {
    if (!o->active_in_hierarchy() || !o->visible_to_lookups()) continue;
    const auto* held = o->get_component<kestrelmoor::continous_clicked>();
    const auto* control = o->get_component<ui::selectable>();
    if (held != nullptr && control != nullptr && control->is_interactable()) return o.get();
  }
  return nullptr;
}

bool autoplay_bot::wave_step() {
  rig_view rig;
  rig.player = eng_.find_with_tag(kestrelmoor::tags::player);
  auto* holder = rig.player != nullptr ? rig.player->get_component<kestrelmoor::GunHanddle>() : nullptr;
  if (holder == nullptr) return false;
  rig.gun = holder->CurrentGun.get();
  rig.look = rig.player->get_component_in_children<kestrelmoor::MouseLook>();
  rig.cam = holder->FPScamera.get() != nullptr ? holder->FPScamera.get() : camera::main();
  const kestrelmoor::InGameGUI* gui = kestrelmoor::find_hud(eng_);
  const game_object* hud = kestrelmoor::find_hud_object(eng_);
  const auto* manager = hud != nullptr ? hud->get_component<kestrelmoor::GameManager>() : nullptr;
  const auto* damage = rig.player->get_component<kestrelmoor::player_damage_controller>();
  const bool over = (manager != nullptr && manager->is_game_ended()) || (damage != nullptr && damage->is_player_dead);
  if (over && !wave_reported_) {
    // The difficulty figures of a run: when the level was decided and what the player had left.
    wave_reported_ = true;
    const float taken = damage != nullptr ? damage->overall_damage : 0.0f;
    log::info("autoplay: the level was decided at {:.1f} s of game time with {:.0f} health left, {} shots",
              eng_.time().time, std::max(0.0f, kestrelmoor::player_damage_controller::deadly_damage - taken), shots_);
  }
  if (gui == nullptr || gui->Mode != 0 || over || rig.gun == nullptr || rig.look == nullptr || rig.cam == nullptr) {
    release_all();
    say(over ? "level ending" : "waiting");
    return true;
  }
  if (!rig.look->is_flag_ignore_limit) {  // the opening swing turns the view on its own
    say("waiting for the view");
    return true;
  }
  if (kestrelmoor::MouseLook::sensitivity <= 0.0f) {
    say("cannot aim: the look sensitivity is 0");
    return true;
  }
  game_object* target = wave_target(rig);
  if (target == nullptr) {
    ++idle_frames_;
    on_target_frames_ = 0;
    wave_.serial = 0;
    finger_up(look_finger);
    if (wave_zoom(rig, nullptr, 0.0f, 0.0f)) return true;
    if (wave_reload(rig, idle_frames_ > 30)) return true;
    say("looking for a target");
    return true;
  }
  idle_frames_ = 0;
  if (wave_reload(rig, false)) {
    finger_up(look_finger);
    return true;
  }
  return wave_aim_and_fire(rig, *target);
}

// Soldiers and hovering helicopters with a clear line from the post: the one being shot at stays
// chosen; otherwise the one nearest the crosshair, a helicopter (whose gun hurts most) first.
game_object* autoplay_bot::wave_target(const rig_view& rig) {
  if (wave_blocked_frames_ > 0) --wave_blocked_frames_;
  const vec3 from = rig.cam->owner().tf().position();
  const vec3 ahead = rig.cam->owner().tf().forward();
  game_object* best = nullptr;
  float best_score = 1e30f;
  auto consider = [&](game_object* o, game_object& parts, float bonus) -> bool {
    if (o->creation_serial() == wave_.serial) {
      if (clear_point(*o, parts, from, true)) {
        wave_.unseen = 0;
        return true;
      }
      if (++wave_.unseen < unseen_limit) return true;
      wave_blocked_serial_ = wave_.serial;
      wave_blocked_frames_ = 60;
      wave_.serial = 0;
      return false;
    }
    if (o->creation_serial() == wave_blocked_serial_ && wave_blocked_frames_ > 0) return false;
    const std::optional<vec3> at = clear_point(*o, parts, from, true);
    if (!at) return false;
    const vec3 to = *at - from;
    const float length = magnitude(to);
    if (length < 1e-3f) return false;
    const float off = degrees(std::acos(std::clamp(dot(to / length, ahead), -1.0f, 1.0f)));
    if (off + bonus < best_score) {
      best_score = off + bonus;
      best = o;
    }
    return false;
  };
  for (game_object* s : eng_.find_all_with_tag(kestrelmoor::tags::enemy_soldier))
    if (consider(s, *s, 0.0f)) return s;
  for (game_object* v : eng_.find_all_with_tag(kestrelmoor::tags::enemy)) {
    if (!hovering_helicopter(*v)) continue;
    game_object* hull = hull_of(*v);
    if (hull != nullptr && consider(v, *hull, -30.0f)) return v;
  }
  return best;
}

// Moves the look finger by `pixels`; true when it had to put the finger down or lift it first
// (nothing turned this frame).
bool autoplay_bot::drag_look(vec2 pixels) {
  // The look finger works in the middle of the screen, clear of the thumbs' controls, and lifts
  // to grip again near the edges of that area.
  const vec2 screen(static_cast<float>(service<platform_info>()->screen_width),
                    static_cast<float>(service<platform_info>()->screen_height));
  const vec2 home(screen.x * 0.42f, screen.y * 0.5f);
  finger_state& look = fingers_[look_finger];
  if (!look.down) {
    finger_down(look_finger, home);
    return true;
  }
  // A finger moves only so fast; a steadier hand flicks further in a frame.
  const float cap = 30.0f + 40.0f * settings_.skill;
  const float length = magnitude(pixels);
  if (length > cap) pixels *= cap / length;
  const vec2 next = look.at + pixels;
  if (next.x < screen.x * 0.15f || next.x > screen.x * 0.68f || next.y < screen.y * 0.2f || next.y > screen.y * 0.8f) {
    finger_up(look_finger);
    return true;
  }
  if (length > 0.01f) finger_move(look_finger, next);
  return false;
}

bool autoplay_bot::wave_aim_and_fire(const rig_view& rig, game_object& target) {
  const float dt = eng_.time().delta_time > 0.0f ? eng_.time().delta_time : 1.0f / 60.0f;
  auto unit = [this] { return rng_.range(-1.0f, 1.0f); };
  const vec3 position = target.tf().position();
  if (target.creation_serial() != wave_.serial) {
    wave_ = {};
    wave_.serial = target.creation_serial();
    wave_.last_position = position;
    const float lag = 1.0f - settings_.skill;
    reaction_frames_ = 4 + static_cast<int>(lag * 30.0f * (0.5f + 0.5f * (unit() + 1.0f)));
    on_target_frames_ = 0;
  } else {
    const vec3 v = (position - wave_.last_position) / dt;
    wave_.velocity = wave_.velocity * 0.7f + v * 0.3f;
    wave_.last_position = position;
  }
  ++wave_.frames;
  const float wander = (1.0f - settings_.skill) * 6.0f;
  wobble_ = wobble_ * 0.9f + vec2(unit(), unit()) * wander * 0.1f;

  const bool heli = target.compare_tag(kestrelmoor::tags::enemy);
  game_object* parts = heli ? hull_of(target) : &target;
  if (parts == nullptr) return false;
  const vec3 from = rig.cam->owner().tf().position();
  const float range = distance(position, from);
  // Near soldiers are shot in the head; far ones in the chest, the larger mark in a swaying scope.
  // A helicopter is shot in the middle of its cabin, well inside the hull's edges as it turns.
  std::optional<vec3> mark = heli ? cabin_point(*parts, from) : std::nullopt;
  if (!mark) mark = clear_point(target, *parts, from, range < 45.0f);
  if (!mark) {
    // Out of a clear line for a moment (crouched behind his cover): the view waits on him.
    const auto* shape = parts->get_component_in_children<physics::collider>();
    mark = shape != nullptr ? shape->world_bounds().center() : position + vec3(0.0f, 1.1f, 0.0f);
  }
  // Lead: where the target will be when the view has caught up, and the shot after it.
  const float lead = (view_lag_frames + 1.0f) * dt * (0.7f + 0.3f * settings_.skill);
  const vec3 aim = *mark + wave_.velocity * lead;

  const transform* parent = rig.look->owner().tf().parent();
  const vec3 d = aim - from;
  const vec3 local = parent != nullptr ? parent->inverse_transform_direction(d) : d;
  const float fov = rig.cam->field_of_view();
  const float h = static_cast<float>(service<platform_info>()->screen_height);
  const float yaw = degrees(std::atan2(local.x, local.z)) + wobble_.x * fov / h;
  const float pitch = degrees(std::atan2(local.y, std::hypot(local.x, local.z))) + wobble_.y * fov / h;
  float yaw_step = wrap180(yaw - rig.look->rotationXtemp);
  const float pitch_step = pitch - rig.look->rotationYtemp;
  if (!reachable_yaw(*rig.look, yaw_step)) {
    wave_blocked_serial_ = wave_.serial;
    wave_blocked_frames_ = 120;
    wave_.serial = 0;
    say("target outside the post's view");
    return true;
  }
  const float per_pixel = fov / 600.0f * kestrelmoor::MouseLook::sensitivity;
  if (drag_look(vec2(yaw_step, pitch_step) / per_pixel)) {
    say("aiming");
    return true;
  }

  // How far the view is off the target now, for the zoom.
  const vec3 seen = rig.cam->owner().tf().inverse_transform_direction(*mark - from);
  const float off_degrees = degrees(std::atan2(std::hypot(seen.x, seen.y), seen.z));
  if (wave_zoom(rig, &target, range, off_degrees)) return true;

  const kestrelmoor::Gun& gun = *rig.gun;
  ray_hit hit;
  const vec3 centre(std::floor(static_cast<float>(service<platform_info>()->screen_width) * 0.5f),
                    std::floor(static_cast<float>(service<platform_info>()->screen_height) * 0.5f), 0.0f);
  const ray r = rig.cam->screen_point_to_ray(centre);
  const bool on_target = physics::raycast(r.origin, r.direction, hit, 1500.0f, shot_mask) &&
                         hit.object.get() != nullptr && is_part_of(hit.object.get(), *parts);
  on_target_frames_ = on_target ? on_target_frames_ + 1 : 0;
  if (!on_target) {
    say("aiming");
    return true;
  }
  // A bolt, a cooldown or a reload between shots: keep the view on him meanwhile.
  const double now = eng_.time().time;
  if (gun.gunState != kestrelmoor::Gun::ready || gun.AmmoIn <= 0 || now <= gun.timefire + gun.FireRate) {
    say("waiting for the rifle");
    return true;
  }
  // Two frames on him in a row: the centre line is not merely sweeping across him.
  if (wave_.frames < reaction_frames_ || on_target_frames_ < 2) return true;
  game_object* control = rig_fire_control();
  if (control == nullptr) {
    say("no fire control on screen");
    return true;
  }
  if (busy(fire_finger)) return true;
  tap(fire_finger, centre_of(*control), 1);
  ++shots_;
  say(heli ? "firing at a helicopter" : "firing");
  on_target_frames_ = 0;
  return true;
}

// The scope up on a far target once the view is near it, down to turn onto a target far off the
// view; the slider set to a magnification that makes the target a fair size. True if it tapped.
bool autoplay_bot::wave_zoom(const rig_view& rig, game_object* target, float range, float off_degrees) {
  if (busy(tap_finger)) return false;
  const kestrelmoor::Gun& gun = *rig.gun;
  const bool zoomed = kestrelmoor::Gun::Zooming;
  const bool reloading =
      gun.gunState == kestrelmoor::Gun::reload_requested || gun.gunState == kestrelmoor::Gun::reloading;
  bool want = zoomed;
  if (target == nullptr || reloading) {
    if (idle_frames_ > 60 || reloading) want = false;
  } else if (range > 20.0f && off_degrees < 3.0f) {
    want = true;
  } else if (off_degrees > rig.cam->field_of_view() * 0.6f || range < 15.0f) {
    want = false;
  }
  if (want != zoomed) {
    game_object* toggle = rig_control("zoom_pressed");
    if (toggle == nullptr) return false;
    say(want ? "zooming in" : "zooming out");
    tap(tap_finger, centre_of(*toggle), 2);
    return true;
  }
  if (!zoomed || target == nullptr) return false;
  const ui::slider* slider = gun.zoom_slider.get();
  if (slider == nullptr || gun.zoom_threshold <= 0.0f) return false;
  // A soldier's height over about an eighth of the view.
  const float wanted_fov = degrees(2.0f * std::atan(0.9f / std::max(range, 1.0f))) / 0.125f;
  const float wanted = std::clamp((40.0f - wanted_fov) / gun.zoom_threshold, 0.0f, 1.0f);
  const float now = slider->normalized_value();
  if (std::abs(wanted - now) < 0.125f + 0.01f) return false;
  const bool in = wanted > now;
  for (const auto& o : eng_.objects()) {
    if (!o->active_in_hierarchy() || !o->visible_to_lookups()) continue;
    const auto* step = o->get_component<kestrelmoor::ZoomInOut>();
    if (step == nullptr || (step->btnType == kestrelmoor::ZoomInOut::ButtonType::zoomIn) != in) continue;
    say(in ? "zoom step in" : "zoom step out");
    tap(tap_finger, centre_of(*o), 2);
    return true;
  }
  return false;
}

// The reload control: pressed when the magazines are spent, and in a lull when they run low.
bool autoplay_bot::wave_reload(const rig_view& rig, bool lull) {
  const kestrelmoor::Gun& gun = *rig.gun;
  if (gun.gunState != kestrelmoor::Gun::ready || busy(tap_finger)) return false;
  const bool spent = gun.AmmoIn <= 0 && gun.Clip <= 0;
  const bool low = lull && gun.Clip < std::max(gun.ClipSize / 3, 1);
  if (!spent && !low) return false;
  game_object* reload = rig_control("Reload");
  if (reload == nullptr) return false;
  say("reloading");
  tap(tap_finger, centre_of(*reload), 2);
  return true;
}

}  // namespace km::app
