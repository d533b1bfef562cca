#include "app/demo_script.h"

namespace km::app {

std::string_view demo_script() {
  return R"(# Built-in demo, headless, on a profile kept in memory: the boot screen with its consent
# dialog, the main menu, the first rail level chosen on the level road, the bot clearing it
# through input alone, and the way back to the menu. Only the lines below are printed. The
# profile starts with the two levels before it cleared, so that the road offers level 3.
pref set int levels_unlocked 3
scene boot
until active BootCanvas/ConsentDialog timeout 5
click BootCanvas/ConsentDialog/Card/AgreeButton
say "boot: consent answered (agreed); the main menu loads behind the boot bar"
until scene main_menu timeout 30
seconds 1
say "menu: the main menu after {seconds} s, with {pref:total_coins} coins"
click MenuCanvas/main_menu_panel/Missions/Mission1
until field MenuCanvas/level_selection_panel/Road levelSelection_Scroll.start == false timeout 30
click MenuCanvas/level_selection_panel/Road/Track/Level3/Unlocked
frames 30
click MenuCanvas/level_selection_panel/level_selection_play/Card/PlayButton
frames 10
click MenuCanvas/Weapon_Selection/Play
say "menu: level {static:GameManager.level_no} chosen on the level road of mission 1"
until scene 1 timeout 30
expect field tag:ingamegui InGameGUI.Mode == -1
say "level: level {static:GameManager.level_no} loaded; the bot takes over"
autoplay on 0.8
until field tag:ingamegui InGameGUI.Mode == 2 timeout 900
autoplay off
expect field tag:ingamegui GameManager.is_game_status == true
say "level: cleared at {seconds} s: {static:GameManager.soldier_killed} soldiers down, {static:GameManager.headshot_count} head shots"
seconds 2
# A first win asks whether the game is fun; the demo says "not really" to get on.
click InGameGUI/rate_us_check_panel/Card/NoButton
seconds 0.5
click InGameGUI/level_success_panel/Card/HomeButton
until scene main_menu timeout 30
expect pref levels_unlocked == 4
seconds 1
say "menu: back at the main menu at {seconds} s: {pref:total_coins} coins, campaign progress {pref:levels_unlocked} of 30"
)";
}

}  // namespace km::app
