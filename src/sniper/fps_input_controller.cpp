/*
 * Carries button presses from the HUD to the rifle holder. continous_clicked finds the tagged
 * player once at start and calls shoot_pressed on a press and on held frames; shoot_pressed and
 * zoom_pressed go through holder() to GunHanddle, and zoom_pressed also tells the main camera and
 * the tutorial. ZoomInOut stands apart: it changes the shared Gun::IndexZoom directly, without a
 * player or holder.
 */
#include "sniper/fps_input_controller.h"

#include "frontend/profile_keys.h"
#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/input/input.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/selectable.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {

using km::eng;

// A missing value or one that is not a bool counts as no tutorial running, and the profile's step
// is then not read.
bool look_tutorial_at(int step) {
  const auto v = km::static_fields::instance().get("tutorials.is_tut_running");
  const bool* running = v ? std::get_if<bool>(&*v) : nullptr;
  return running != nullptr && *running && km::prefs().get_int(profile_keys::tutorials) == step;
}

}  // namespace

// ------------------------------------------------------------------ FPSInputController

void FPSInputController::on_start() {
  if (km::input::input_system* in = km::service<km::input::input_system>())
    in->set_cursor_lock(km::input::cursor_lock::none);
  if (!gunHanddle) gunHanddle = km::ref<GunHanddle>(owner().get_component<GunHanddle>());
  if (km::game_object* hud = find_hud_object(eng())) {
    gui_script = km::ref<InGameGUI>(hud->get_component<InGameGUI>());
    store = km::ref<km::game_object>(hud);
    // The HUD's own fire button fires through the rail controller, which a level played with
    // this rig does not have: the rig's fire control, in the same corner, takes its place.
    if (find_rail_controller(eng()) == nullptr) {
      if (km::transform* rail_fire = hud->tf().find(names::rail_fire_button)) rail_fire->owner().set_active(false);
    }
  }
}

// Looks again while the reference is empty, so a press that comes before on_start still reaches
// the holder.
GunHanddle* FPSInputController::holder() {
  if (!gunHanddle) gunHanddle = km::ref<GunHanddle>(owner().get_component<GunHanddle>());
  return gunHanddle.get();
}

void FPSInputController::shoot_pressed() {
  if (GunHanddle* h = holder()) h->Shoot();
}

void FPSInputController::zoom_pressed() {
  if (GunHanddle* h = holder()) h->Zoom();
  if (km::camera* main = km::camera::main()) main->owner().send_message("zoom_pressed");
  if (look_tutorial_at(1)) {
    if (km::game_object* tut = eng().find_with_tag(tags::tut_manager))
      tut->send_message("zoom_tut_end", {}, km::send_options::dont_require_receiver);
  }
}

// ------------------------------------------------------------------ continous_clicked

void continous_clicked::on_start() {
  km::game_object* player = eng().find_with_tag(tags::player);
  if (player == nullptr) {
    km::log::info("Player object is not found");
    return;
  }
  // Kept apart from controller_ so that on_press logs a missing controller only if the player
  // itself was found; a missing player was logged here already.
  player_found_ = true;
  controller_ = km::ref<FPSInputController>(player->get_component<FPSInputController>());
}

void continous_clicked::on_press() {
  if (FPSInputController* c = controller_.get())
    c->shoot_pressed();
  else if (player_found_)
    km::log::info("FPSInputController.cs is not found on player");
}

void continous_clicked::on_update() {
  const auto* control = owner().get_component<km::ui::selectable>();
  if (control == nullptr || !control->is_held() || !control->is_interactable()) return;
  on_press();
}

// ------------------------------------------------------------------ ZoomInOut

void ZoomInOut::ButtonPressedAction() {
  // The bounds are tested before the step: from 2 zoomIn goes to 3 and stops there, and from 1
  // zoomOut goes to 0 and stops.
  if (btnType == ButtonType::zoomOut) {
    if (Gun::IndexZoom > 0) Gun::IndexZoom -= 1;
  } else if (Gun::IndexZoom <= 2) {
    Gun::IndexZoom += 1;
  }
}

}  // namespace kestrelmoor
