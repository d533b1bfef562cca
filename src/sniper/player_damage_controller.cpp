#include "sniper/player_damage_controller.h"

#include "frontend/settings_comfort.h"

#include <algorithm>

#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/effects/effects.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {

km::game_object* motor_camera_object() {
  if (km::camera* c = km::camera::main()) return &c->owner();
  return nullptr;
}

}  // namespace

float player_damage_controller::recovery_window_for(int level) {
  // Worked in double so that level 1 gives the nearest float to 1.15 s, not one a step above.
  return static_cast<float>(std::clamp(1.2 - 0.05 * level, 0.3, 1.2));
}

void player_damage_controller::on_start() {
  can_damage = true;
  if (km::ui::image* overlay = damage_shower_texture.get()) {
    overlay->set_enabled(false);
    r = overlay->colour.r;
    g = overlay->colour.g;
    b = overlay->colour.b;
  }
  if (km::game_object* hud = find_hud_object(km::eng())) gui_obj = km::ref<km::game_object>(hud);
  // The play panel belongs to the level scene's HUD, which an environment's content cannot name.
  if (!ingame_panel) {
    if (const InGameGUI* gui = find_hud(km::eng())) ingame_panel = gui->ingame_penel;
  }
  // No level chosen yet is played as level 1.
  level_no = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  healed_time = recovery_window_for(level_no);
  report_damage();
}

void player_damage_controller::on_update() {
  km::ui::image* overlay = damage_shower_texture.get();
  if (overlay == nullptr) return;
  // Paused or in deep slow motion the red would stand frozen over the picture.
  if (km::eng().time().time_scale < 0.1f && overlay->colour.a > 0.0f) overlay->colour.a = 0.0f;
  if (!can_damage && !is_player_dead) overlay->colour.a += (0.0f - overlay->colour.a) * 0.05f;
}

void player_damage_controller::report_damage() {
  if (km::game_object* hud = gui_obj.get()) hud->send_message("health_changes", static_cast<int>(overall_damage));
}

void player_damage_controller::close_overlay() {
  if (km::ui::image* overlay = damage_shower_texture.get()) {
    overlay->set_enabled(false);
    overlay->colour = km::color{r, g, b, 1.0f};
  }
}

void player_damage_controller::shake_camera() {
  km::game_object* cam = motor_camera_object();
  km::camera_shake* shake = cam != nullptr ? cam->get_component<km::camera_shake>() : nullptr;
  if (shake == nullptr) return;
  // A shake already running starts again: every hit is felt.
  if (shake->enabled()) shake->set_enabled(false);
  shake->motion_scale = kestrelmoor::comfort::motion_scale();
  shake->set_enabled(true);
}

void player_damage_controller::make_damage(float damage) {
  if (damage >= heavy_hit) {
    stop_routine("recovery_window");
    can_damage = true;
    close_overlay();
  }
  if (!can_damage || is_player_dead) return;
  can_damage = false;
  overall_damage += damage;
  if (overall_damage >= deadly_damage) {
    is_player_dead = true;
    if (km::game_object* hud = find_hud_object(km::eng())) hud->send_message("player_dead");
    if (km::game_object* cam = motor_camera_object())
      cam->send_message("play_player_killed_sound", {}, km::send_options::dont_require_receiver);
  }
  if (km::ui::image* overlay = damage_shower_texture.get()) {
    overlay->set_enabled(true);
    // The flash keeps its own colour and shows only dimmed with "reduce motion".
    if (overlay_alpha_ < 0.0f) overlay_alpha_ = overlay->colour.a;
    overlay->colour.a = overlay_alpha_ * kestrelmoor::comfort::motion_scale();
    shake_camera();
  }
  report_damage();
  start_routine("recovery_window", recovery_window());
}

km::routine player_damage_controller::recovery_window() {
  co_await km::wait_seconds{healed_time};
  can_damage = true;
  close_overlay();
}

void player_damage_controller::use_medic_kit() {
  overall_damage = 0.0f;
  report_damage();
}

void player_damage_controller::kill_the_player() {
  if (km::game_object* s = scraths.get()) s->set_active(true);
  if (km::game_object* p = ingame_panel.get()) p->set_active(false);
  start_routine("death_sequence", death_sequence());
}

km::routine player_damage_controller::death_sequence() {
  co_await km::wait_seconds{0.25f};
  co_await km::wait_seconds{1.2f};
  make_damage(1000.0f);
}

}  // namespace kestrelmoor
