// A whole wave level won by a player's input alone: the bot plays level 1 from its frozen start
// screen through the rifle rig's HUD controls (look drags, zoom, fire, reload), and no message
// or field of the game is touched from outside. Every soldier down and the helicopter crashed
// are then the rifle's doing.
#include <sstream>

#include <gtest/gtest.h>

#include "app/autoplay/autoplay_bot.h"
#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "level/game_manager.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"
#include "sniper/player_damage_controller.h"

namespace km::app {
namespace {

using kestrelmoor::GameManager;

class wave_autoplay_test : public ::testing::Test {
 protected:
  wave_autoplay_test() {
    log::set_echo(false);
    options_.in_memory_profile = true;
    options_.seed = 4;
  }
  ~wave_autoplay_test() override { log::set_echo(true); }

  // Runs `script` and returns the runner's last line.
  std::string run(std::string_view script) {
    out_.str("");
    scenario_runner r(session_, out_);
    r.run_text(script);
    std::string s = out_.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
  }

  kestrelmoor::Gun* rifle() {
    game_object* player = session_.eng().find_with_tag(kestrelmoor::tags::player);
    auto* holder = player != nullptr ? player->get_component<kestrelmoor::GunHanddle>() : nullptr;
    return holder != nullptr ? holder->CurrentGun.get() : nullptr;
  }

  session_options options_;
  game_session session_{options_};
  std::ostringstream out_;
};

TEST_F(wave_autoplay_test, level_one_is_won_with_the_rifle_alone_through_its_hud_controls) {
  // The level opens on its start screen; from there on only the bot's fingers act.
  ASSERT_EQ(run("pref set int levels_unlocked 1\n"
                "pref set int total_coins 0\n"
                "static set GameManager.level_no 1\n"
                "scene 1\n"
                "frames 2\n"
                "expect field tag:ingamegui InGameGUI.Mode == -1\n"),
            "scenario passed: 6 steps");
  ASSERT_NE(rifle(), nullptr);
  EXPECT_FALSE(GameManager::game_over);
  ASSERT_EQ(run("autoplay on 0.8\n"
                "until field tag:ingamegui InGameGUI.Mode == 2 timeout 900\n"),
            "scenario passed: 2 steps");

  EXPECT_EQ(run("frames 2\n"
                "expect field tag:ingamegui GameManager.is_game_status == true\n"
                "expect active name:level_success_panel\n"
                "expect pref levels_unlocked == 2\n"
                "expect pref total_coins > 0\n"),
            "scenario passed: 5 steps");
  // Nine soldiers in three waves and the helicopter, each brought down by a shot of the rifle.
  EXPECT_EQ(GameManager::soldier_killed, 9);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(session_.eng().count_with_tag(kestrelmoor::tags::enemy_soldier), 0u);
  const autoplay_bot& bot = session_.autoplay();
  EXPECT_GE(bot.shots(), 10);
  ASSERT_NE(rifle(), nullptr);
  // Shots it fired hit: a wasted one would show as a miss of the rifle.
  EXPECT_LE(rifle()->bullet_missed, bot.shots() / 3) << bot.shots() << " shots";
  game_object* player = session_.eng().find_with_tag(kestrelmoor::tags::player);
  ASSERT_NE(player, nullptr);
  const auto* damage = player->get_component<kestrelmoor::player_damage_controller>();
  ASSERT_NE(damage, nullptr);
  EXPECT_FALSE(damage->is_player_dead);
  EXPECT_EQ(bot.activity(), "level over");
}

}  // namespace
}  // namespace km::app
