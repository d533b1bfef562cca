#include "frontend/settings.h"

#include <algorithm>
#include <cmath>

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "frontend/settings_comfort.h"
#include "frontend/shop_common.h"
#include "level/tvx_game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {

// What the sensitivity slider can show: half of what "sen_value" may hold.
constexpr float lowest_sensitivity = 0.05f;
constexpr float highest_sensitivity = 1.0f;

float clamp_finite(float v, float low, float high) { return std::isfinite(v) ? std::clamp(v, low, high) : low; }

// A volume as the slider shows and the sounds use it; a missing key gets its first value.
float stored_volume(std::string_view key) {
  km::pref_store& p = km::prefs();
  if (!p.has_key(key)) p.set_float(key, 0.5f);
  return usable_float(key, p.get_float(key, 0.5f), 0.0f, 1.0f);
}

}  // namespace

float settings_slider::slider_value() const {
  const km::ui::slider* s = sen_slider.get();
  return s != nullptr ? s->value() : 0.0f;
}

void settings_slider::show(float v) const {
  if (km::ui::slider* s = sen_slider.get()) s->set_value_without_notify(v);
}

void sensitivity_value::set_value() {
  // A profile from before the settings existed has no value: it plays at the first value, 1.0.
  const float stored = km::prefs().get_float(keys::sen_value, 1.0f);
  const float v = usable_float(keys::sen_value, stored, 2.0f * lowest_sensitivity, 2.0f * highest_sensitivity) * 0.5f;
  show(v);
  Tavix::TVXGameController::sensitivity = v;
}

void sensitivity_value::on_slider_change() {
  km::prefs().set_float(keys::sen_value, clamp_finite(2.0f * slider_value(), 0.1f, 2.0f));
  set_value();
}

void sound_senstivity_value::set_value() {
  const float v = stored_volume(keys::sound_value);
  show(v);
  GameManager1::sound_volume = audible_volume(keys::sound, v);
}

void sound_senstivity_value::on_slider_change() {
  km::prefs().set_float(keys::sound_value, clamp_finite(slider_value(), 0.0f, 1.0f));
  set_value();
}

void music_senstivity_value::set_value() {
  const float v = stored_volume(keys::music_value);
  show(v);
  GameManager1::music_volume = audible_volume(keys::music, v);
}

void music_senstivity_value::on_slider_change() {
  km::prefs().set_float(keys::music_value, clamp_finite(slider_value(), 0.0f, 1.0f));
  set_value();
}

void slider_sound::on_slider_change() {
  km::game_object* cam = nullptr;
  if (km::camera* c = km::camera::main()) cam = &c->owner();
  if (cam == nullptr) cam = km::eng().find_with_tag("MainCamera");
  if (cam != nullptr) cam->send_message("zoom_slider", {}, km::send_options::dont_require_receiver);
}

void sprite_switch::on_start() {
  image_com = km::ref<km::ui::image>(owner().get_component<km::ui::image>());
  follow(is_music ? keys::music : keys::sound, true);
}

void sprite_switch::follow(std::string_view key, bool leave_unknown) {
  km::ui::image* img = image_com.get();
  if (img == nullptr) return;
  const std::string v = km::prefs().get_string(key);
  if (v == "yes") {
    img->source = image_2;
  } else if (v == "no" || !leave_unknown) {
    img->source = image_1;
  }
}

// A press turns the switch over: a switch never pressed counts as on, as a new game sounds.
// The stored strings keep their meaning ("yes" on, "no" off) and the slider's volume stays
// stored; an off switch only silences what its volume feeds.
void sprite_switch::flip(std::string_view key) {
  const bool now_on = km::prefs().get_string(key, "yes") == "no";
  km::prefs().set_string(key, now_on ? "yes" : "no");
  follow(key, false);
  if (key == keys::music)
    GameManager1::music_volume = audible_volume(key, stored_volume(keys::music_value));
  else
    GameManager1::sound_volume = audible_volume(key, stored_volume(keys::sound_value));
}

void sprite_switch::sprite_swap() { flip(keys::music); }

void sprite_switch::sprite_swap2() { flip(keys::sound); }

void comfort_row::show() {
  km::ui::text_label* l = value_label.get();
  const auto all = comfort::choices(key);
  if (l == nullptr || all.empty()) return;
  l->set_text(all[static_cast<std::size_t>(std::clamp(comfort::chosen(key), 0, static_cast<int>(all.size()) - 1))]);
}

void comfort_row::next_value() {
  comfort::choose(key, comfort::chosen(key) + 1);
  show();
  click_sound();
}

float audible_volume(std::string_view switch_key, float volume) {
  return km::prefs().get_string(switch_key) == "no" ? 0.0f : volume;
}

}  // namespace kestrelmoor
