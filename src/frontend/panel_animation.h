// Small animations of the menu and level-end panels: a pop-up that grows into place along a
// curve (popup_scaling), a panel that slides back into place along a curve (curveMove), a label
// that blinks (BlinkingText) and a keeper of a free cursor (MenuGUI). The pop-up and the slide
// reveal their follow-up objects when far enough along, and both advance by fixed steps while
// the game is paused (time scale at most 0.1), so a pause or level-end panel still opens.
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/math/curve.h"
#include "platform/math/math.h"

namespace kestrelmoor {

class popup_scaling : public km::behaviour {
  KM_COMPONENT(popup_scaling, km::behaviour)
 public:
  km::animation_curve curve;   // progress -> blend factor toward the final scale
  float speed = 1.0f;          // progress per second when not tied to a sound
  float incrementStep = 0.0f;  // progress, 0 to 1 and beyond
  bool QuickSlideOnEnable = true;
  bool first_time = true;
  std::vector<km::ref<km::game_object>> next_obj;  // revealed once progress reaches 1
  bool once = false;
  float initial_scale_factor = 0.0f;
  float final_scale_factor = 1.0f;
  bool is_sound_depended = false;
  km::asset_ref<km::audio_clip> hit_sound;
  float sound_time = 0.0f;  // seconds: the length of hit_sound when it last played
  km::asset_ref<km::prefab> sound_end_effect;
  float instantiate_z_pos = -22.0f;

  void on_start() override;
  void on_enable() override;
  void on_update() override;

 private:
  void restart();
  void blend();
};

class curveMove : public km::behaviour {
  KM_COMPONENT(curveMove, km::behaviour)
 public:
  km::animation_curve curve;
  float speed = 1.0f;
  km::vec3 targetToReach{0.0f};  // the panel's place when it was created (a UI element's anchored position)
  float incrementStep = 0.0f;
  bool QuickSlideOnEnable = true;
  km::vec3 quickSlideDistance{-200.0f, 0.0f, 0.0f};  // in the panel's own axes, local units
  bool first_time = true;
  std::vector<km::ref<km::game_object>> next_obj;  // revealed at progress 0.4
  bool once = false;

  void on_create() override;
  void on_start() override;
  void on_enable() override;
  void on_update() override;

  // Puts the panel back at its place at once.
  void set_defined_pos();

 private:
  void restart();
};

class BlinkingText : public km::behaviour {
  KM_COMPONENT(BlinkingText, km::behaviour)
 public:
  float timer = 0.0f;  // seconds into the current second: hidden for the first half, shown after

  void on_update() override;
};

class MenuGUI : public km::behaviour {
  KM_COMPONENT(MenuGUI, km::behaviour)
 public:
  void on_update() override;
};

}  // namespace kestrelmoor
