#include "frontend/panel_animation.h"

#include <algorithm>

#include "frontend/game_manager1.h"
#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

namespace {

// At or below this time scale the game counts as paused: the animations take fixed steps.
constexpr float panel_paused_scale = 0.1f;
constexpr float popup_paused_step = 0.03f;  // about 34 frames from 0 to 1
constexpr float slide_paused_step = 0.025f;
constexpr float slide_reveal_at = 0.4f;
constexpr float sound_effect_at = 0.3f;

bool paused() { return km::eng().time().time_scale <= panel_paused_scale; }

// A panel's place: for a UI element its anchored position (its transform's local position is
// only laid out from the anchors at the next input step, so it is not the place yet when the
// panel is created), else its local position.
km::vec3 place_of(const km::component& c) {
  if (const auto* r = c.owner().get_component<km::ui::rect_transform>()) {
    const km::vec2 a = r->anchored_position();
    return km::vec3(a, c.tf().local_position().z);
  }
  return c.tf().local_position();
}

void put(km::component& c, const km::vec3& p) {
  if (auto* r = c.owner().get_component<km::ui::rect_transform>()) {
    r->set_anchored_position(km::vec2(p));
    return;
  }
  c.tf().set_local_position(p);
}

void show_all(const std::vector<km::ref<km::game_object>>& objs, bool on) {
  for (const auto& o : objs)
    if (km::game_object* g = o.get()) g->set_active(on);
}

}  // namespace

// ---------------------------------------------------------------- popup_scaling

void popup_scaling::on_start() {
  first_time = false;
  once = false;
  show_all(next_obj, false);
  restart();
}

void popup_scaling::on_enable() {
  // The first enable comes before the first frame, which does the same work.
  if (first_time) return;
  once = false;
  show_all(next_obj, false);
  restart();
}

void popup_scaling::restart() {
  if (!QuickSlideOnEnable) return;
  tf().set_local_scale(km::vec3(initial_scale_factor));
  incrementStep = 0.0f;
  if (is_sound_depended && GameManager1::sound_volume > 0.0f && hit_sound) {
    if (km::audio_source* src = owner().get_component<km::audio_source>()) src->play_one_shot(hit_sound, 1.0f);
    sound_time = hit_sound->length();
  }
}

void popup_scaling::blend() {
  const km::vec3 scale = tf().local_scale();
  const float k = std::clamp(curve.evaluate(incrementStep), 0.0f, 1.0f);
  tf().set_local_scale(scale + (km::vec3(final_scale_factor) - scale) * k);
}

void popup_scaling::on_update() {
  if (incrementStep >= 1.0f) {
    if (!once) {
      once = true;
      show_all(next_obj, true);
    }
    return;
  }
  if (paused()) {
    incrementStep += popup_paused_step;
    blend();
  }
  blend();
  const float dt = km::eng().time().delta_time;
  // A pop-up tied to a sound that never played (sound off from the start) has no length to
  // follow; dividing by it would make the progress infinite or not a number and the pop-up
  // would never settle, so it follows its speed instead.
  if (!is_sound_depended || sound_time <= 0.0f) {
    incrementStep += speed * dt;
  } else {
    incrementStep += dt / sound_time;
  }
  if (is_sound_depended && incrementStep >= sound_effect_at && !once) {
    once = true;
    if (sound_end_effect) {
      const km::vec3 at(tf().position().x, tf().position().y, instantiate_z_pos);
      km::instantiate(sound_end_effect, at, km::quat_identity);
    }
  }
}

// ---------------------------------------------------------------- curveMove

void curveMove::on_create() { targetToReach = place_of(*this); }

void curveMove::on_start() {
  first_time = false;
  restart();
}

void curveMove::on_enable() {
  if (first_time) return;
  restart();
}

void curveMove::restart() {
  once = false;
  show_all(next_obj, false);
  if (!QuickSlideOnEnable) return;
  put(*this, place_of(*this) + tf().local_rotation() * quickSlideDistance);
  incrementStep = 0.0f;
}

void curveMove::set_defined_pos() { put(*this, targetToReach); }

void curveMove::on_update() {
  if (incrementStep >= slide_reveal_at && !once) {
    once = true;
    show_all(next_obj, true);
  }
  if (incrementStep >= 1.0f) return;
  if (paused()) {
    incrementStep += slide_paused_step;
    const km::vec3 p = place_of(*this);
    put(*this, p + (targetToReach - p) * std::clamp(incrementStep, 0.0f, 1.0f));
  }
  const km::vec3 p = place_of(*this);
  put(*this, p + (targetToReach - p) * std::clamp(curve.evaluate(incrementStep), 0.0f, 1.0f));
  incrementStep += speed * km::eng().time().delta_time;
}

// ---------------------------------------------------------------- BlinkingText, MenuGUI

void BlinkingText::on_update() {
  timer += km::eng().time().delta_time;
  km::ui::text_label* label = owner().get_component<km::ui::text_label>();
  if (timer >= 1.0f) {
    if (label != nullptr) label->set_enabled(false);
    timer = 0.0f;
  } else if (timer >= 0.5f) {
    if (label != nullptr) label->set_enabled(true);
  }
}

void MenuGUI::on_update() {
  if (km::input::input_system* in = km::service<km::input::input_system>())
    in->set_cursor_lock(km::input::cursor_lock::none);
}

}  // namespace kestrelmoor
