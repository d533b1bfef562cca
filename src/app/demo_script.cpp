/*
 * Hands out a fixed scenario as a view of a string literal, valid for the whole run: it sets up a
 * level, starts autoplay and checks the result.
 */
#include "app/demo_script.h"

namespace km::app {

std::string_view demo_script() {
  return R"(# Built-in demo: the bot plays rail level 3 from its start screen to the win, headless,
# on a profile kept in memory; its log lines say what it is doing.
pref set float sen_value 1
pref set int levels_unlocked 3
static set GameManager.level_no 3
scene 1
expect field tag:ingamegui InGameGUI.Mode == -1
autoplay on 0.8
until field tag:ingamegui InGameGUI.Mode == 2 timeout 900
expect field tag:ingamegui GameManager.is_game_status == true
expect pref levels_unlocked == 4
)";
}

}  // namespace km::app
