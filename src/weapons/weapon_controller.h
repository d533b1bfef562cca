// The rifle rig's second weapon set: which of its two launchers is in hand (with its model
// shown), the HUD crosshair turned red while the screen centre rests on an enemy, and the
// shot of the selected launcher (HUD buttons; F fires and G switches on the desktop).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace kestrelmoor {

class InGameGUI;

class WeaponController : public km::behaviour {
  KM_COMPONENT(WeaponController, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> weapon_models;  // only the selected one is shown
  std::vector<km::ref<km::game_object>> WeaponLists;    // each carries a WeaponLauncher
  int CurrentWeapon = 1;
  std::vector<km::asset_ref<km::ui::sprite>> change_btn_texs;  // button pictures per weapon, for the content

  // Run time.
  km::ref<InGameGUI> gui_script;
  int screen_centre_x = 0;
  int screen_centre_y = 0;
  bool play_anim = false;

  void on_start() override;
  void on_update() override;

  void LaunchWeapon();
  void LaunchWeapon(int index);
  void finish_delay() {}
  // Selects the next weapon, as G does.
  void switch_weapon();

  // How far the crosshair ray looks for an enemy, m.
  static constexpr float crosshair_reach = 1500.0f;

 private:
  void show_model(int index, bool on);
  void crosshair_step();
};

}  // namespace kestrelmoor
