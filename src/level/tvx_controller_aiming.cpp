// The controller's aiming and hiding: the scope camera turned by a dragging finger within limits
// learned on the fly, the scope overlay kept on the scope's aim point, the zoom, the crosshair
// and the free look, the target marker with its focus routine, and the cover the player steps
// behind and out of.
#include <algorithm>

#include "frontend/settings_comfort.h"
#include "level/clip_playback.h"
#include "level/focus_on_enemy.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "opponents/civilian.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/tvx_hittable.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "sniper/interactive_sound.h"

namespace Tavix {

namespace {

using km::eng;

km::input::input_system* input() { return km::service<km::input::input_system>(); }

km::vec2 screen_size() {
  return {static_cast<float>(km::service<km::platform_info>()->screen_width),
          static_cast<float>(km::service<km::platform_info>()->screen_height)};
}

// The scope's centre line ignores the "enemy" layer's colliders: the aim point lands on what
// stands behind them, so a soldier running through the view does not pull at the limits.
constexpr std::uint32_t scope_ray_mask = ~(1u << 8);
constexpr float scope_ray_length = 1500.0f;
constexpr float edge_margin = 5.0f;  // pixels from a screen edge where a turning limit is learned

bool over_ui(int pointer_id) {
  const km::ui::ui_system* ui = km::service<km::ui::ui_system>();
  return ui != nullptr && ui->is_pointer_over_ui(pointer_id);
}

// One step of walking into or out of cover: position and rotation swing toward the goal's,
// the position as an arrow from the world origin. True while the approach goes on.
bool approach_due(const km::transform& who, const km::transform& goal, float timeout, bool first) {
  return km::distance(who.position(), goal.position()) > 0.5f && (first || timeout > 0.0f);
}

void approach_step(km::transform& who, const km::transform& goal, float& timeout) {
  const float dt = eng().time().delta_time;
  who.set_position(km::slerp(who.position(), goal.position(), dt * 20.0f));
  who.set_rotation(km::slerp(who.rotation(), goal.rotation(), dt * 20.0f));
  timeout -= dt;
}

}  // namespace

// ------------------------------------------------------------------ the scope view

// The scope camera draws into its own picture, shown inside the lens of the zoomed overlay:
// wherever the overlay stands on the screen, the lens shows what lies on the scope's centre
// line, the line the shots travel along.
void TVXGameController::link_scope_view() {
  km::camera* cam = scopeCamera.get();
  km::game_object* panel = scopePanel.get();
  if (cam == nullptr || panel == nullptr || !cam->target_texture()) return;
  if (auto* view = panel->get_component_in_children<km::ui::raw_image>(true))
    view->set_external_texture(cam->target_texture().get());
}

// ------------------------------------------------------------------ physics step

void TVXGameController::on_fixed_update() {
  if (km::service<km::platform_info>()->is_mobile()) touch_look_step();
  look_input_step();
  limits_and_overlay_step();
}

// The look finger's movement is taken since the previous physics step rather than from one
// frame's change, so a frame without a physics step (or with two) turns the scope by exactly as
// far as the finger went. A finger that lands on a HUD control is that control's, not the look's.
void TVXGameController::touch_look_step() {
  km::input::input_system* in = input();
  if (in == nullptr) return;
  if (in->touch_count() == 0) {
    finger_id = -1;
    fingers_down_.clear();
    return;
  }
  // A look finger that lifted between two physics steps, or whose id a new finger took, is gone.
  bool look_finger_present = false;
  for (const km::input::touch& t : in->touches()) {
    if (t.finger_id != finger_id) continue;
    look_finger_present = t.phase != km::input::touch_phase::began;
  }
  if (!look_finger_present) finger_id = -1;

  std::vector<int> down;
  for (const km::input::touch& t : in->touches()) {
    const bool landed = t.phase == km::input::touch_phase::began ||
                        std::find(fingers_down_.begin(), fingers_down_.end(), t.finger_id) == fingers_down_.end();
    const bool lifted = t.phase == km::input::touch_phase::ended || t.phase == km::input::touch_phase::cancelled;
    if (!lifted) down.push_back(t.finger_id);
    if (landed && finger_id == -1 && !lifted && t.position.x < screen_size().x && !over_ui(t.finger_id)) {
      finger_id = t.finger_id;
      // Landed on a frame without a physics step: it lay where it was one frame ago.
      look_last_position_ = t.phase == km::input::touch_phase::began ? t.position : t.position - t.delta_position;
    }
    if (t.finger_id != finger_id) continue;
    const km::vec2 movement = t.position - look_last_position_;
    look_last_position_ = t.position;
    turn_scope(movement);
    if (lifted) finger_id = -1;
  }
  fingers_down_ = std::move(down);
}

void TVXGameController::look_input_step() {
  const km::vec2 movement = pending_look_;
  pending_look_ = km::vec2(0.0f);
  turn_scope(movement);
}

void TVXGameController::turn_scope(km::vec2 movement) {
  if (axes != RotationAxes::MouseXAndY || (movement.x == 0.0f && movement.y == 0.0f)) return;
  movement = kestrelmoor::comfort::shape_look(movement, isZooming ? 1 : 0);
  km::camera* cam = scopeCamera.get();
  const float fov = cam != nullptr ? cam->field_of_view() : unzoomFov;
  sensitivityX = sensitivityY = fov / 300.0f;
  rotationXtemp += movement.x * sensitivityX * sensitivity;
  rotationYtemp += movement.y * sensitivityY * sensitivity;
  const float scale = eng().time().time_scale;
  rotationX += scale * (rotationXtemp - rotationX) / 3.0f;
  rotationY += scale * (rotationYtemp - rotationY) / 3.0f;
  if (cam != nullptr) {
    const float t01 = km::clamp01(eng().time().fixed_delta_time * 50.0f);
    cam->tf().set_local_rotation(km::slerp(tf().local_rotation(), km::euler(-rotationY, rotationX, 0.0f), t01));
  }
}

void TVXGameController::limits_and_overlay_step() {
  // The scope's aim mark, where the shots go, in the player's colour when he chose one.
  if (const auto tint = kestrelmoor::comfort::crosshair_tint())
    if (km::game_object* mark = unscopePanel.get())
      if (auto* img = mark->get_component<km::ui::image>()) img->colour = *tint;
  if (rotationXtemp < xMinLimit && !firstXMin)
    rotationXtemp = xMinLimit;
  else if (rotationXtemp > xMaxLimit && !firstXMax)
    rotationXtemp = xMaxLimit;
  if (rotationYtemp < yMinLimit && !firstYMin)
    rotationYtemp = yMinLimit;
  else if (rotationYtemp > yMaxLimit && !firstYMax)
    rotationYtemp = yMaxLimit;

  km::camera* cam = scopeCamera.get();
  km::camera* main = km::camera::main();
  if (cam == nullptr || main == nullptr) return;
  const km::vec3 centre(static_cast<float>(cam->pixel_width() / 2), static_cast<float>(cam->pixel_height() / 2), 0.0f);
  const km::ray r = cam->screen_point_to_ray(centre);
  km::ray_hit hit;
  if (!km::physics::raycast(r.origin, r.direction, hit, scope_ray_length, scope_ray_mask)) return;
  positionOnScreen = main->world_to_screen_point(hit.point);

  const km::vec2 screen = screen_size();
  if (screen.x - positionOnScreen.x < edge_margin) {
    if (rotationXtemp > xMaxLimit || firstXMax) {
      firstXMax = false;
      xMaxLimit = rotationXtemp;
    }
  } else if (positionOnScreen.x < edge_margin) {
    if (rotationXtemp < xMinLimit || firstXMin) {
      firstXMin = false;
      xMinLimit = rotationXtemp;
    }
  }
  if (screen.y - positionOnScreen.y < edge_margin) {
    if (rotationYtemp > yMaxLimit || firstYMax) {
      firstYMax = false;
      yMaxLimit = rotationYtemp;
    }
  } else if (positionOnScreen.y < edge_margin) {
    if (rotationYtemp < yMinLimit || firstYMin) {
      firstYMin = false;
      yMinLimit = rotationYtemp;
    }
  }
  positionOnScreen.x = km::clamp(positionOnScreen.x, 0.0f, screen.x);
  positionOnScreen.y = km::clamp(positionOnScreen.y, 0.0f, screen.y);

  if (km::game_object* parent = scopeParent.get()) {
    km::transform& t = parent->tf();
    const km::vec3 at = t.position();
    const km::vec3 to(positionOnScreen.x, positionOnScreen.y, at.z);
    t.set_position(km::lerp(at, to, km::clamp01(eng().time().fixed_delta_time * 50.0f)));
  }
}

// ------------------------------------------------------------------ zoom

void TVXGameController::field_of_view_step() {
  km::camera* cam = scopeCamera.get();
  if (!changeFov || cam == nullptr) return;
  const float dt = eng().time().delta_time;
  float fov = cam->field_of_view();
  if (isZooming) {
    fov -= 200.0f * dt;
    if (fov <= zoomFov) {
      fov = zoomFov;
      changeFov = false;
    }
  } else {
    fov += 200.0f * dt;
    if (fov >= unzoomFov) {
      fov = unzoomFov;
      changeFov = false;
    }
  }
  cam->set_field_of_view(fov);
}

void TVXGameController::ZoomPressed() {
  if (kestrelmoor::interactive_sound_player* voice = soundplayer.get()) voice->play_zoom_in();
  if (km::camera* cam = scopeCamera.get()) cam->set_culling_mask(static_cast<std::uint32_t>(zoom));
  if (km::game_object* p = scopePanel.get()) p->set_active(true);
  if (km::game_object* p = unscopePanel.get()) p->set_active(false);
  changeFov = true;
  isZooming = true;
}

void TVXGameController::UnZoomPressed() {
  if (kestrelmoor::interactive_sound_player* voice = soundplayer.get()) voice->play_zoom_out();
  if (km::camera* cam = scopeCamera.get()) cam->set_culling_mask(static_cast<std::uint32_t>(unzoom));
  if (km::game_object* p = scopePanel.get()) p->set_active(false);
  if (km::game_object* p = unscopePanel.get()) p->set_active(true);
  changeFov = true;
  isZooming = false;
}

// ------------------------------------------------------------------ crosshair and free look

void TVXGameController::Aiming(TVXPlayer* player) {
  if (player == nullptr || !player->crosshair) return;
  km::input::input_system* in = input();
  if (in == nullptr) return;
  const bool second = player == player2Object.get();
  const float dt = eng().time().delta_time;
  if (!second || km::service<km::platform_info>()->is_mobile()) {
    if (in->get_axis_raw("Mouse X") != 0.0f || in->get_axis_raw("Mouse Y") != 0.0f || in->get_mouse_button_down(0) ||
        in->touch_count() > 0)
      player->usingMouse = true;
    if (player->usingMouse) player->aimPosition = km::vec3(in->mouse_position() + player->currentRecoil, 0.0f);
  }
  const char* horizontal = second ? "HorizontalPlayer2" : "Horizontal";
  const char* vertical = second ? "VerticalPlayer2" : "Vertical";
  if (in->get_axis_raw(horizontal) != 0.0f || in->get_axis_raw(vertical) != 0.0f) {
    player->usingMouse = false;
    player->aimPosition +=
        km::vec3(in->get_axis(horizontal), in->get_axis(vertical), 0.0f) * player->crosshairSpeed * dt;
  }
  const km::vec2 screen = screen_size();
  player->aimPosition.x = km::clamp(player->aimPosition.x, 0.0f, screen.x);
  player->aimPosition.y = km::clamp(player->aimPosition.y, 0.0f, screen.y);
  player->crosshair->tf().set_position(player->aimPosition);
  // The player's colour from the colour-blind-safe set, over the content's own.
  if (const auto tint = kestrelmoor::comfort::crosshair_tint())
    if (auto* img = player->crosshair->get_component<km::ui::image>()) img->colour = *tint;

  const TVXWaypoint* here = currentWaypoint.get();
  const float free_look = here != nullptr ? here->freeLook : 0.0f;
  if (player2Object) {
    player->freeLookDirection = km::vec3(0.0f);
  } else {
    const km::vec2 off = (km::vec2(player->aimPosition) - screen * 0.5f) / screen * 2.0f * free_look;
    player->freeLookDirection = km::vec3(off, 0.0f);
  }
  // The kick of a shot dies away.
  const km::vec3 recoil = km::slerp(km::vec3(player->currentRecoil, 0.0f), km::vec3(0.0f), dt * 3.0f);
  player->currentRecoil = km::vec2(recoil);
}

void TVXGameController::free_look_step() {
  TVXPlayer* p = playerObject.get();
  const TVXWaypoint* here = currentWaypoint.get();
  if (p == nullptr || here == nullptr || playerMoving || p->hidingObject || here->lookAtEnemies) return;
  const km::vec3 angles = here->tf().euler_angles() + km::vec3(-p->freeLookDirection.y, p->freeLookDirection.x, 0.0f);
  km::game_object* head = p->playerHead.get();
  (head != nullptr ? head->tf() : p->tf()).set_euler_angles(angles);
  p->tf().set_euler_angles(angles);
}

// ------------------------------------------------------------------ target marker

km::routine TVXGameController::FocusAfterTime() {
  co_await km::wait_seconds{0.5f};
  if (km::game_object* t = targeter.get()) t->set_active(true);
  if (kestrelmoor::interactive_sound_player* voice = soundplayer.get()) voice->play_pointer();
  TVXWaypoint* here = currentWaypoint.get();
  if (here == nullptr || here->enemies.empty()) co_return;
  if (!here->civilians.empty() && !first_enemy) {
    // After a kill, now and then a civilian comes out.
    if (eng().random().range(1, 3) == 2) {
      if (km::game_object* c = here->civilians[0].get()) {
        if (auto* civ = c->get_component<kestrelmoor::Civilian>()) civ->start_moving();
      }
    }
  } else {
    first_enemy = false;
  }
  if (km::game_object* e = here->enemies[0].get()) {
    if (auto* ai = e->get_component<kestrelmoor::enemy_attacking_1>()) objToFocus = ai->objToFocusOn;
  }
}

void TVXGameController::EnableEnemyAttacking() { start_routine("FocusAfterTime", FocusAfterTime()); }

void TVXGameController::target_marker_step() {
  km::game_object* marker = targeter.get();
  km::game_object* focus = objToFocus.get();
  km::camera* main = km::camera::main();
  if (marker == nullptr || focus == nullptr || main == nullptr || !marker->active_self()) return;
  const km::vec3 at = main->world_to_screen_point(focus->tf().position());
  const km::vec3 now = marker->tf().position();
  if (km::sqr_magnitude(km::vec2(at) - km::vec2(now)) >= 1e-10f) marker->tf().set_position(km::vec3(at.x, at.y, now.z));
}

// ------------------------------------------------------------------ hiding

km::ui::button* TVXGameController::hide_button() const {
  const km::game_object* canvas = gameCanvas.get();
  km::transform* t = canvas != nullptr ? canvas->tf().find("ButtonHide") : nullptr;
  return t != nullptr ? t->owner().get_component<km::ui::button>() : nullptr;
}

// A click listener on the hide button that starts stepping into cover (true) or out of it.
void TVXGameController::add_hide_listener(bool step_in) {
  km::ui::button* b = hide_button();
  if (b == nullptr) return;
  km::ref<TVXGameController> self(this);
  b->on_click.add_listener([self, step_in] {
    TVXGameController* c = self.get();
    if (c == nullptr) return;
    if (step_in)
      c->start_routine("StartHiding", c->StartHiding());
    else
      c->start_routine("StopHiding", c->StopHiding());
  });
}

void TVXGameController::offer_hiding() {
  if (km::ui::button* b = hide_button()) b->owner().set_active(true);
  TVXPlayer* p = playerObject.get();
  if (p != nullptr && p->autoHide) {
    start_routine("StartHiding", StartHiding());
    add_hide_listener(false);
  } else {
    add_hide_listener(true);
  }
}

// With autoHide the hide button is held to lean out of cover; without it, to stay in cover.
// A cover that is switched off (destroyed) sends the player out again, frame after frame.
void TVXGameController::hide_input_step() {
  TVXPlayer* p = playerObject.get();
  const TVXWaypoint* here = currentWaypoint.get();
  km::input::input_system* in = input();
  if (p == nullptr || here == nullptr || in == nullptr || playerMoving) return;
  const TVXHittable* cover = here->hidingObject.get();
  if (cover == nullptr) return;
  const bool cover_on = cover->owner().active_in_hierarchy();
  const bool pressed = in->get_button_down(p->hideButton);
  const bool released = in->get_button_up(p->hideButton);
  bool start = false, stop = false;
  if (p->autoHide) {
    if (released && cover_on)
      start = true;
    else if (pressed || !cover_on)
      stop = true;
  } else {
    if (pressed && cover_on)
      start = true;
    else if (released || !cover_on)
      stop = true;
  }
  if (start) start_routine("StartHiding", StartHiding());
  if (stop) start_routine("StopHiding", StopHiding());
}

km::routine TVXGameController::StartHiding() {
  stop_routine("StopHiding");
  if (km::ui::button* b = hide_button()) b->on_click.remove_all_listeners();
  add_hide_listener(false);
  TVXWaypoint* here = currentWaypoint.get();
  km::ref<TVXHittable> cover(here != nullptr ? here->hidingObject.get() : nullptr);
  if (!cover || !playerObject) co_return;
  if (auto* a = playerAnimation.get()) a->stop();
  float timeout = 0.5f;
  for (bool first = true; approach_due(playerObject->tf(), cover->tf(), timeout, first); first = false) {
    approach_step(playerObject->tf(), cover->tf(), timeout);
    co_await km::next_frame{};
    if (!cover || !playerObject) co_return;
  }
  playerObject->tf().set_position_and_rotation(cover->tf().position(), cover->tf().rotation());
  if (km::ui::button* b = hide_button()) b->tf().set_local_scale(km::vec3(1.0f, -1.0f, 1.0f));
  playerObject->hidingObject = cover;
}

km::routine TVXGameController::StopHiding() {
  stop_routine("StartHiding");
  if (km::ui::button* b = hide_button()) b->on_click.remove_all_listeners();
  km::ref<TVXWaypoint> here = currentWaypoint;
  if (!here || !playerObject) co_return;
  // Stepping out plays the waypoint's end clip; a waypoint without one steps out without it.
  if (here->endAnimation) restart_clip(playerAnimation.get(), here->endAnimation);
  float timeout = 0.5f;
  for (bool first = true; approach_due(playerObject->tf(), here->tf(), timeout, first); first = false) {
    approach_step(playerObject->tf(), here->tf(), timeout);
    co_await km::next_frame{};
    if (!here || !playerObject) co_return;
  }
  playerObject->tf().set_position_and_rotation(here->tf().position(), here->tf().rotation());
  const TVXHittable* cover = here->hidingObject.get();
  if (cover != nullptr && cover->owner().active_in_hierarchy()) {
    if (km::ui::button* b = hide_button()) b->tf().set_local_scale(km::vec3(1.0f));
    add_hide_listener(true);
  } else if (km::ui::button* b = hide_button()) {
    b->owner().set_active(false);
  }
  playerObject->hidingObject = {};
}

// ------------------------------------------------------------------ seams of the level steps

void TVXGameController::on_waypoint_with_enemies(TVXWaypoint& at) {
  start_routine("FocusAfterTime", FocusAfterTime());
  if (at.hidingObject) offer_hiding();
}

void TVXGameController::on_target_gone() { start_routine("FocusAfterTime", FocusAfterTime()); }

void TVXGameController::on_leave_hiding() { start_routine("StopHiding", StopHiding()); }

void TVXGameController::defocus_main_camera() {
  if (km::camera* main = km::camera::main()) {
    if (auto* focus = main->owner().get_component<FocusOnEnemy>()) focus->Defocus();
  }
}

}  // namespace Tavix
