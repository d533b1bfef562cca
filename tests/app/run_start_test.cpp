// A run sent straight to a level starts on a profile with every first value the boot scene
// would have written (without the volumes the level plays silently), keeps every value the
// player already has, and refuses the levels the game has not built.
#include "app/run_start.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../temp_folder.h"
#include "app/game_session.h"
#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "platform/core/log.h"

namespace km::app {
namespace {

namespace keys = kestrelmoor::profile_keys;

class RunStart : public ::testing::Test {
 protected:
  void SetUp() override { log::set_echo(false); }
  void TearDown() override {
    kestrelmoor::GameManager::level_no = saved_level_;
    log::set_echo(true);
  }
  static session_options options() {
    session_options o;
    o.in_memory_profile = true;
    o.headless = true;
    return o;
  }
  int saved_level_ = kestrelmoor::GameManager::level_no;
};

TEST_F(RunStart, ALevelStartsOnAProfileWithEveryFirstValue) {
  game_session s(options());
  s.prefs().set_float(keys::music_value, 0.2f);  // the player's own choice stays
  // A scene that is not there: the values are written before the scene is asked for.
  EXPECT_FALSE(start_run(s, {6, "no such scene"}));
  EXPECT_EQ(kestrelmoor::GameManager::level_no, 6);
  EXPECT_FLOAT_EQ(s.prefs().get_float(keys::sound_value), 0.5f);
  EXPECT_FLOAT_EQ(s.prefs().get_float(keys::music_value), 0.2f);
  EXPECT_FLOAT_EQ(s.prefs().get_float(keys::sen_value), 1.0f);
  EXPECT_TRUE(s.prefs().has_key(keys::total_coins));
  EXPECT_EQ(s.prefs().get_int(keys::air_strike_count), 2);
  EXPECT_EQ(s.prefs().get_int(keys::medic_pack_count), 3);
}

TEST_F(RunStart, AScenePlayedFromTheStartLeavesTheProfileToIt) {
  game_session s(options());
  EXPECT_FALSE(start_run(s, {0, "no such scene"}));
  EXPECT_FALSE(s.prefs().has_key(keys::sound_value)) << "the boot scene writes them itself";
}

// The menu's catalogue decides, as the level road does; a menu without one opens every level.
TEST_F(RunStart, OnlyBuiltLevelsCanBePlayed) {
  km_test::temp_folder dir("km_run_start");
  ASSERT_FALSE(dir.path().empty());
  const auto root = dir.path();
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "project.json")
      << R"({"scenes": [{"name": "boot", "file": "scenes/boot.json"}, {"name": "main_menu", "file": "scenes/main_menu.json"}]})";
  std::ofstream(root / "scenes/main_menu.json")
      << R"({"objects": [{"name": "Menu", "children": [{"name": "Catalogue", "components": [)"
         R"({"type": "level_catalogue", "fields": {"built_levels": [9, 2, 5, 2]}}]}]}]})";
  session_options o = options();
  o.content_root = root;
  {
    game_session s(o);
    for (int built : {2, 5, 9}) EXPECT_EQ(level_problem(s, built), "") << built;
    EXPECT_EQ(level_problem(s, 3), "level 3 is not built yet; the built levels are 2, 5, 9");
  }
  std::ofstream(root / "scenes/main_menu.json") << R"({"objects": []})";
  game_session without(o);
  EXPECT_EQ(level_problem(without, 3), "");
}

}  // namespace
}  // namespace km::app
