// The start screen's briefing: each level's own title and line, from tables by level number
// in the level scene, with the level and mission numbers above them. It shows the level the
// starter actually plays (a level not built yet is played by the next one built), and a level
// the tables do not reach keeps the screen's authored words.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

class level_briefing : public km::behaviour {
  KM_COMPONENT(level_briefing, km::behaviour)
 public:
  std::vector<std::string> titles;  // by level number; entry 0 unused
  std::vector<std::string> lines;   // by level number; entry 0 unused
  km::ref<km::ui::text_label> kicker_label, title_label, line_label;
  int shown_level = 0;  // run time: the level whose words show, 0 none yet

  void on_enable() override { show(); }
  void on_update() override { show(); }

  // The level the screen is about: the starter's, else the menu's choice.
  static int level_played();

 private:
  void show();
};

}  // namespace kestrelmoor
