/*
 * Turns a demo plan into the text of a runner script that alternates waits with input, ready to be
 * compiled by the scenario runner.
 */
#include "app/demo_script.h"

#include <fmt/format.h>

namespace km::app {

std::string demo_script(const demo_plan& plan) {
  // {0} is the level, used in the heading, the button path and the check; {1} is the skill. A
  // literal brace added to this text must be doubled for fmt.
  return fmt::format(R"(# Built-in demo, headless, on a profile kept in memory: the boot screen with its consent
# dialog, the main menu, level {0} chosen on the level road of mission 1, and the bot playing it
# through input alone until the level ends.
until active BootCanvas/ConsentDialog timeout 5
press BootCanvas/ConsentDialog/Card/AgreeButton
until scene main_menu timeout 30
seconds 1
press MenuCanvas/main_menu_panel/Missions/Mission1
until field MenuCanvas/level_selection_panel/Road levelSelection_Scroll.start == false timeout 30
press MenuCanvas/level_selection_panel/Road/Track/Level{0}/Unlocked
frames 30
press MenuCanvas/level_selection_panel/level_selection_play/Card/PlayButton
frames 10
press MenuCanvas/Weapon_Selection/Play
until scene 1 timeout 30
expect static GameManager.level_no == {0}
autoplay on {1}
until field tag:ingamegui InGameGUI.Mode == 2 timeout 900
autoplay off
seconds 2
)",
                     plan.level, plan.skill);
}

}  // namespace km::app
