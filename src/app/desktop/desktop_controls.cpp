#include "app/desktop/desktop_controls.h"

#include <cmath>

#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/input/input.h"
#include "platform/window/window.h"
#include "sniper/fps_input_controller.h"
#include "sniper/gun_handdle.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace km::app::desktop {

namespace {

constexpr const char* muted_field = "Desktop.muted";
constexpr const char* fullscreen_field = "Desktop.fullscreen";

bool modifier(const input::input_system& in, std::string_view which) {
  return in.get_key(fmt::format("left {}", which)) || in.get_key(fmt::format("right {}", which));
}

bool chord_matches(const input::input_system& in, const key_chord& c) {
  return (!c.alt || modifier(in, "alt")) && (!c.ctrl || modifier(in, "ctrl")) && (!c.shift || modifier(in, "shift"));
}

kestrelmoor::FPSInputController* rifle_input(engine& e) {
  game_object* p = e.find_with_tag(kestrelmoor::tags::player);
  return p ? p->get_component<kestrelmoor::FPSInputController>() : nullptr;
}

kestrelmoor::GunHanddle* rifle(engine& e) {
  game_object* p = e.find_with_tag(kestrelmoor::tags::player);
  return p ? p->get_component<kestrelmoor::GunHanddle>() : nullptr;
}

}  // namespace

desktop_controls::desktop_controls(engine& e, input::input_system& in, window* win, control_settings settings,
                                   bool mouse_look)
    : engine_(e), in_(in), window_(win), settings_(std::move(settings)), mouse_look_(mouse_look) {
  fullscreen_ = win && win->fullscreen();
  static_fields::instance().add(muted_field, &muted_);
  static_fields::instance().add(fullscreen_field, &fullscreen_);
  hook_ = e.add_scoped_hook(frame_hook::input, [this] { step(); });
}

desktop_controls::~desktop_controls() {
  static_fields::instance().remove(muted_field);
  static_fields::instance().remove(fullscreen_field);
  if (muted_) audio::set_muted(false);
}

vec2 desktop_controls::shape_stick(vec2 stick, float dead_zone) {
  const float size = std::sqrt(stick.x * stick.x + stick.y * stick.y);
  if (size <= dead_zone || size <= 0.0f) return vec2(0.0f);
  const float travel = std::min(1.0f, (size - dead_zone) / (1.0f - dead_zone));
  return stick * (travel / size);
}

bool desktop_controls::pressed(std::string_view action) const {
  auto it = settings_.keys.find(action);
  if (it == settings_.keys.end()) return false;
  for (const key_chord& c : it->second)
    if (in_.get_key_down(c.key) && chord_matches(in_, c)) return true;
  return false;
}

bool desktop_controls::held(std::string_view action) const {
  auto it = settings_.keys.find(action);
  if (it == settings_.keys.end()) return false;
  for (const key_chord& c : it->second)
    if (in_.get_key(c.key) && chord_matches(in_, c)) return true;
  return false;
}

// The pause key does what the HUD's pause and resume buttons do; it does nothing on the start
// screen or once the level is over, where those buttons are not shown either.
void desktop_controls::toggle_pause() {
  kestrelmoor::InGameGUI* hud = kestrelmoor::find_hud(engine_);
  if (!hud) return;
  if (hud->Mode == 0) {
    hud->paused_btn_pressed();
  } else if (hud->Mode == 1) {
    game_object* panel = hud->pause_panel.get();
    if (!panel || panel->active_self()) hud->resume_pressed();
  }
}

void desktop_controls::window_keys() {
  if (pressed("fullscreen")) {
    if (window_) {
      window_->toggle_fullscreen();
      fullscreen_ = window_->fullscreen();
      log::info("window: {}", fullscreen_ ? "full screen" : "in a window");
    } else {
      log::info("window: there is no window to switch to the full screen (headless run)");
    }
  }
  if (pressed("mute")) {
    muted_ = !muted_;
    audio::set_muted(muted_);
    log::info("sound: {}", muted_ ? "muted" : "on");
  }
  if (pressed("pause") || in_.get_pad_button_down("start")) toggle_pause();
  // A game left for another window stands still until the player comes back and resumes.
  if (in_.focus_lost())
    if (kestrelmoor::InGameGUI* hud = kestrelmoor::find_hud(engine_); hud && hud->Mode == 0) hud->paused_btn_pressed();
}

void desktop_controls::step() {
  // Muting from a script's "static set" reaches the sound as the key would.
  if (muted_ != audio::muted()) audio::set_muted(muted_);
  if (!in_.keys_captured()) window_keys();
  kestrelmoor::InGameGUI* hud = kestrelmoor::find_hud(engine_);
  // Decided once for the frame: a press that starts or resumes the level is not also a shot
  // or an item in the same frame.
  const bool playing = hud && hud->Mode == 0;
  if (mouse_look_) {
    // The mouse is the player's only while he plays: on the start screen, the pause panel and
    // the end panels it points and clicks again.
    in_.set_cursor_lock(playing ? input::cursor_lock::locked : input::cursor_lock::none);
    in_.set_cursor_visible(!playing);
  }
  if (playing) {
    menus_.clear();
    play_controls(*hud, engine_.time().unscaled_delta_time);
  } else {  // B and Escape go back in the menus; on a level's panels Escape is the pause key's
    menus_.step(engine_, in_, !in_.keys_captured(), hud == nullptr);
  }
}

void desktop_controls::play_controls(kestrelmoor::InGameGUI& hud, float dt) {
  vec2 look(0.0f);
  if (mouse_look_) look = in_.mouse_delta() * settings_.mouse_sensitivity;
  if (look == vec2(0.0f) && !in_.keys_captured()) {
    const vec2 keys(static_cast<float>(held("aim_right")) - static_cast<float>(held("aim_left")),
                    static_cast<float>(held("aim_up")) - static_cast<float>(held("aim_down")));
    look += keys * key_look_speed * dt;
  }
  const vec2 stick = shape_stick(vec2(in_.get_pad_axis("rightx"), in_.get_pad_axis("righty")), settings_.pad_dead_zone);
  look += stick * stick_look_speed * settings_.pad_sensitivity * dt;
  if (look != vec2(0.0f)) in_.add_look(look);

  Tavix::TVXGameController* rail = kestrelmoor::find_rail_controller(engine_);
  kestrelmoor::FPSInputController* rifle_in = rifle_input(engine_);
  kestrelmoor::GunHanddle* gun = rifle(engine_);
  const bool keys = !in_.keys_captured();
  const bool pointer = mouse_look_ && !in_.pointer_captured();

  // Fire. The rail levels' own fire binding already takes the left button and the right
  // trigger ("Fire1"), so only the rifle of the wave levels is fired from here; it fires every
  // frame the trigger is held, as its HUD button does, and its fire rate picks the shots.
  const bool fire = (pointer && in_.get_mouse_button(0)) || in_.get_pad_button("righttrigger");
  if (!rail && fire && rifle_in) rifle_in->shoot_pressed();

  // Zoom: the right button, the zoom key or the left trigger toggle the scope; the wheel, the
  // shoulders and the step keys move it a step.
  const bool toggle =
      (pointer && in_.get_mouse_button_down(1)) || (keys && pressed("zoom")) || in_.get_pad_button_down("lefttrigger");
  const float wheel = pointer ? in_.mouse_scroll_delta().y : 0.0f;
  const int steps = (wheel > 0.0f || (keys && pressed("zoom_in")) || in_.get_pad_button_down("rightshoulder"))   ? 1
                    : (wheel < 0.0f || (keys && pressed("zoom_out")) || in_.get_pad_button_down("leftshoulder")) ? -1
                                                                                                                 : 0;
  if (rail) {
    if (toggle || (steps > 0 && !rail->isZooming) || (steps < 0 && rail->isZooming)) {
      if (rail->isZooming)
        rail->UnZoomPressed();
      else
        rail->ZoomPressed();
    }
  } else {
    if (toggle && rifle_in) rifle_in->zoom_pressed();
    if (steps != 0 && gun) gun->ZoomAdjust(steps);
    if (gun && ((keys && pressed("reload")) || in_.get_pad_button_down("x"))) gun->Reload();
  }

  // Items, as the HUD's item buttons (the pad's A and B while playing; in menus they choose).
  if ((keys && pressed("medic_kit")) || in_.get_pad_button_down("b")) hud.medi_kit_pressed();
  if ((keys && pressed("air_strike")) || in_.get_pad_button_down("a")) hud.air_strike_pressed();
}

}  // namespace km::app::desktop
