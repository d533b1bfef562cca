// The rocket control on the phone HUD: its ring turns red while the launcher's crosshair rests
// on an enemy, the lock-on picture shows while the launcher holds a target, and the control
// dims when no rocket is left. Its count shows the HUD's rockets left: the launcher sits on the
// rifle rig, which comes with the environment, so the level HUD cannot hold its label.
#pragma once

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class InGameGUI;
class WeaponLauncher;

class launcher_hud : public km::behaviour {
  KM_COMPONENT(launcher_hud, km::behaviour)
 public:
  km::ref<km::game_object> launcher;  // the object carrying the rocket WeaponLauncher
  km::ref<km::ui::image> ring;        // tinted red over an enemy
  km::ref<km::game_object> lock_on;   // the lock-on picture
  km::ref<km::ui::text_label> count;  // rockets left
  km::color idle_colour{1.0f, 1.0f, 1.0f, 1.0f};
  km::color enemy_colour{1.0f, 0.25f, 0.2f, 1.0f};
  km::color empty_colour{0.45f, 0.45f, 0.45f, 0.6f};

  // Run time.
  km::ref<InGameGUI> gui_script;
  int shown_count = -1;

  void on_start() override;
  void on_late_update() override;
};

}  // namespace kestrelmoor
