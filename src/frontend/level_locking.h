// What the level selection shows as open: the missions (mission_sel_locking), the ten levels of
// the chosen mission (level_selection_locking) and the overall progress bar (Level_Bar_Filling).
// They read the profile each time they are shown; see level_catalogue.h for what "open" means.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class mission_sel_locking : public km::behaviour {
  KM_COMPONENT(mission_sel_locking, km::behaviour)
 public:
  static int levels_in_mission;  // 10
  // One entry per mission, index 0 the first.
  std::vector<km::ref<km::game_object>> mission_locked, mission_unlocked;

  void on_enable() override;
};

class level_selection_locking : public km::behaviour {
  KM_COMPONENT(level_selection_locking, km::behaviour)
 public:
  // Indexed by the level's button number 1 to 10; index 0 is not used.
  std::vector<km::ref<km::game_object>> unlocked_levels, locked_levels;
  // Shown, with the locked look, on a level that is open but not built yet.
  std::vector<km::ref<km::game_object>> unbuilt_levels;
  // Labels that name the mission and each button's level number (button + 10 x mission).
  km::ref<km::ui::text_label> mission_label;
  std::vector<km::ref<km::ui::text_label>> number_labels;
  int mission_selected = 0;  // internal
  int levels_unlocked = 0;   // internal: open levels of this mission (10: all of them)

  void on_enable() override;
};

class Level_Bar_Filling : public km::behaviour {
  KM_COMPONENT(Level_Bar_Filling, km::behaviour)
 public:
  km::ref<km::ui::image> progress_bar;
  km::ref<km::ui::text_label> level;

  void on_start() override;
};

}  // namespace kestrelmoor
