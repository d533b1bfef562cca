// The rifle rig player's damage account, on the object tagged "Player" in a wave level. Hits
// arrive as named messages (soldiers' bullets and rockets, the rifle's missed-shot penalty, a
// bird that reached the player); the running total goes to the HUD's health bar, a red overlay
// and a camera shake show each hit, and after every hit a short recovery window ignores small
// hits. At 100 the player is dead for the rest of the level. A medic kit clears the account.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace kestrelmoor {

class player_damage_controller : public km::behaviour {
  KM_COMPONENT(player_damage_controller, km::behaviour)
 public:
  // A hit this large ends a running recovery window and is always taken.
  static constexpr float heavy_hit = 12.0f;
  static constexpr float deadly_damage = 100.0f;

  // Run time.
  float overall_damage = 0.0f;  // since the level start or the last medic kit
  bool can_damage = true;       // false during the recovery window
  bool is_player_dead = false;
  float r = 1.0f, g = 0.0f, b = 0.0f;  // the overlay's colour at start
  km::ref<km::game_object> gui_obj;    // tagged "ingamegui"; may be absent
  int level_no = 0;
  float healed_time = 1.2f;  // seconds of game time the recovery window lasts

  // Content.
  km::ref<km::ui::image> damage_shower_texture;  // the full-screen red overlay
  km::ref<km::game_object> scraths;              // screen scratches shown when killed
  km::ref<km::game_object> ingame_panel;         // the HUD's play panel, hidden when killed; the HUD's own when unset

  void on_start() override;
  void on_update() override;

  // Messages.
  void make_damage(float damage);
  void use_medic_kit();
  void kill_the_player();

  // The recovery window's length at a level: shorter the further the player has come.
  static float recovery_window_for(int level);

 private:
  float overlay_alpha_ = -1.0f;  // the hurt overlay's own alpha, before "reduce motion" dims it
  void report_damage();
  void close_overlay();
  void shake_camera();
  km::routine recovery_window();
  km::routine death_sequence();
};

}  // namespace kestrelmoor
