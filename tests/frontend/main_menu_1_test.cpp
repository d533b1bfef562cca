// The main menu scene through its buttons: level numbers from the mission and the button, what
// the level lists open at a given progress (levels not built shown locked, saying so), the
// progress bar, bad profile values shown clamped, the menu after a level's "next", and the
// exit prompt.
#include <string>
#include <vector>

#include "frontend/game_manager1.h"
#include "frontend/level_catalogue.h"
#include "frontend/level_locking.h"
#include "frontend/main_menu_1.h"
#include "level/game_manager.h"
#include "menu_fixture.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;
using kestrelmoor::main_menu_1;

constexpr const char* road = "MenuCanvas/level_selection_panel/Road";

class MainMenu : public menu_test {
 protected:
  main_menu_1* menu() {
    km::game_object* o = find("MenuManager");
    return o != nullptr ? o->get_component<main_menu_1>() : nullptr;
  }
  // Every level counts as built, as once the game has all of them.
  void every_level_built() {
    km::game_object* o = find("MenuManager");
    ASSERT_NE(o, nullptr);
    o->get_component<kestrelmoor::level_catalogue>()->built_levels.clear();
    // The mission cards look again.
    km::game_object* cards = find("MenuCanvas/main_menu_panel/Missions");
    ASSERT_NE(cards, nullptr);
    cards->set_active(false);
    cards->set_active(true);
  }
  void open_mission(int mission) {
    ASSERT_TRUE(run("seconds 1\nclick MenuCanvas/main_menu_panel/Missions/Mission" + std::to_string(mission + 1) +
                    "\nuntil field " + road + " levelSelection_Scroll.start == false timeout 30"));
  }
  // Which of the road's ten buttons are open, locked and marked as not built.
  std::string looks() {
    std::string s;
    for (int i = 1; i <= 10; ++i) {
      const std::string entry = std::string(road) + "/Track/Level" + std::to_string(i);
      const bool open = active(entry + "/Unlocked");
      const bool locked = active(entry + "/Locked");
      const bool unbuilt = active(entry + "/Unbuilt");
      s += unbuilt ? (open ? '?' : 'u') : open ? (locked ? '!' : 'o') : (locked ? 'x' : '-');
    }
    return s;
  }
  std::string missions() {
    std::string s;
    for (int i = 1; i <= 3; ++i) {
      const std::string card = "MenuCanvas/main_menu_panel/Missions/Mission" + std::to_string(i);
      s += active(card + "/Locked") ? (active(card + "/Open") ? '!' : 'x') : (active(card + "/Open") ? 'o' : '-');
    }
    return s;
  }
  float bar_fill() {
    km::game_object* o = find("MenuCanvas/main_menu_panel/Progress/Bar/Fill");
    return o != nullptr ? o->get_component<km::ui::image>()->fill_amount : -1.0f;
  }
};

// [level numbers] The level the level scene gets: button number + 10 x mission.
struct pick_case {
  const char* name;
  int mission;
  int button;
  int level;
};

class MainMenuPick : public MainMenu, public ::testing::WithParamInterface<pick_case> {};

TEST_P(MainMenuPick, TheLevelNumberReachesTheLevelScene) {
  const pick_case& c = GetParam();
  // The road glides to the newest level, so that is the one in view to be tapped.
  prefs().set_int("levels_unlocked", c.level);
  boot_to_menu();
  every_level_built();
  GameManager::level_no = 0;
  open_mission(c.mission);
  EXPECT_EQ(main_menu_1::mission_no, c.mission);
  const std::string entry = std::string(road) + "/Track/Level" + std::to_string(c.button);
  ASSERT_TRUE(run("click " + entry + "/Unlocked"));
  EXPECT_EQ(GameManager::level_no, c.level);
  EXPECT_EQ(menu()->level_no, c.level);
  EXPECT_EQ(text_of(entry + "/Unlocked/Number"), std::to_string(c.level)) << "the button names its level";
  ASSERT_TRUE(active("MenuCanvas/level_selection_panel/level_selection_play"));
  EXPECT_EQ(text_of("MenuCanvas/level_selection_panel/level_selection_play/Card/Title"),
            "LEVEL " + std::to_string(c.level));
  // The confirmation leads to the weapons, and from there the loading screen takes level "1".
  ASSERT_TRUE(run("seconds 0.5\nclick MenuCanvas/level_selection_panel/level_selection_play/Card/PlayButton"));
  EXPECT_FALSE(active("MenuCanvas/level_selection_panel"));
  EXPECT_TRUE(active("MenuCanvas/Weapon_Selection"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuPick,
                         ::testing::Values(pick_case{"first", 0, 1, 1}, pick_case{"third", 0, 3, 3},
                                           pick_case{"second_mission_first", 1, 1, 11},
                                           pick_case{"second_mission_seventh", 1, 7, 17}, pick_case{"last", 2, 10, 30}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainMenu, PlayWithNoLevelChosenStartsAtTheNewestUnlockedLevel) {
  prefs().set_int("levels_unlocked", 6);
  boot_to_menu();
  every_level_built();
  GameManager::level_no = 0;
  ASSERT_TRUE(run("click MenuCanvas/main_menu_panel/BottomBar/PlayButton"));
  EXPECT_EQ(GameManager::level_no, 6);
  EXPECT_TRUE(active("MenuCanvas/level_selection_panel"));
  EXPECT_FALSE(active("MenuCanvas/main_menu_panel"));
  // A level chosen before in this run is kept.
  ASSERT_TRUE(
      run("click MenuCanvas/level_selection_panel/TopBar/BackButton\nseconds 1\n"
          "click MenuCanvas/main_menu_panel/BottomBar/PlayButton"));
  EXPECT_EQ(GameManager::level_no, 6);
}

// [locks] What the lists open at a given progress. Levels 1 to 9 are built: a level the
// game does not have shows locked with its notice, and progress counts in built levels (one
// level cleared opens the second built level), so a player always has a level to play.
struct lock_case {
  const char* name;
  int unlocked;
  const char* missions;  // per mission: o open, x locked
  int mission;           // the mission whose levels are looked at
  const char* levels;    // per button: o open, x locked, u not built (locked)
  float bar;
  const char* label;
};

class MainMenuLocks : public MainMenu, public ::testing::WithParamInterface<lock_case> {};

TEST_P(MainMenuLocks, ListsOpenWhatTheProgressAllows) {
  const lock_case& c = GetParam();
  prefs().set_int("levels_unlocked", c.unlocked);
  boot_to_menu();
  EXPECT_EQ(missions(), c.missions);
  EXPECT_FLOAT_EQ(bar_fill(), c.bar);
  EXPECT_EQ(text_of("MenuCanvas/main_menu_panel/Progress/Count"), c.label);
  if (c.missions[c.mission] == 'o') {
    open_mission(c.mission);
    EXPECT_EQ(looks(), c.levels);
    EXPECT_EQ(text_of("MenuCanvas/level_selection_panel/TopBar/Mission"), "MISSION " + std::to_string(c.mission + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Progress, MainMenuLocks,
                         ::testing::Values(lock_case{"fresh", 1, "oxx", 0, "oxxxxxxxxu", 1.0f / 30.0f, "1"},
                                           lock_case{"one_cleared", 2, "oxx", 0, "ooxxxxxxxu", 2.0f / 30.0f, "2"},
                                           lock_case{"three_cleared", 4, "oxx", 0, "ooooxxxxxu", 4.0f / 30.0f, "4"},
                                           lock_case{"every_built_open", 9, "oxx", 0, "ooooooooou", 0.3f, "9"},
                                           lock_case{"every_built_one_cleared", 10, "oxx", 0, "ooooooooou",
                                                     10.0f / 30.0f, "10"},
                                           lock_case{"all", 30, "oxx", 0, "ooooooooou", 1.0f, "30"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainMenu, EveryLevelBuiltFollowsTheMissionRule) {
  prefs().set_int("levels_unlocked", 13);
  boot_to_menu();
  every_level_built();
  open_mission(0);
  EXPECT_EQ(looks(), "oooooooooo");
  ASSERT_TRUE(run("click MenuCanvas/level_selection_panel/TopBar/BackButton\nseconds 1"));
  open_mission(1);
  EXPECT_EQ(looks(), "oooxxxxxxx");
}

// [bad values] Out of range: shown and used clamped, one line each, the stored value kept.
TEST_F(MainMenu, OutOfRangeProgressAndCoinsAreShownClampedAndKept) {
  prefs().set_int("levels_unlocked", 5000);
  prefs().set_int("total_coins", -250);
  boot_to_menu();
  EXPECT_FLOAT_EQ(bar_fill(), 1.0f);
  EXPECT_EQ(text_of("MenuCanvas/main_menu_panel/Progress/Count"), "30");
  EXPECT_EQ(text_of("MenuCanvas/main_menu_panel/TopBar/Coins/Count"), "0");
  EXPECT_EQ(missions(), "oxx") << "the last built level is the newest";
  every_level_built();
  GameManager::level_no = 0;
  ASSERT_TRUE(run("click MenuCanvas/main_menu_panel/BottomBar/PlayButton"));
  EXPECT_EQ(GameManager::level_no, 30) << "no level 5000 is started";
  int progress_lines = 0;
  int coin_lines = 0;
  for (const auto& l : lines(km::log::level::info)) {
    progress_lines += l.find("\"levels_unlocked\" holds 5000") != std::string::npos ? 1 : 0;
    coin_lines += l.find("\"total_coins\" holds -250") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(progress_lines, 1);
  EXPECT_EQ(coin_lines, 1);
  EXPECT_EQ(prefs().get_int("levels_unlocked"), 5000);
  EXPECT_EQ(prefs().get_int("total_coins"), -250);
}

TEST_F(MainMenu, NoProgressAtAllReadsAsTheFirstLevel) {
  prefs().set_int("levels_unlocked", -7);
  boot_to_menu();
  EXPECT_EQ(text_of("MenuCanvas/main_menu_panel/Progress/Count"), "1");
  EXPECT_EQ(missions(), "oxx");
  EXPECT_EQ(prefs().get_int("levels_unlocked"), -7);
}

TEST_F(MainMenu, AFreshMenuStoresTheFirstLevelAndTheLanguage) {
  boot_to_menu();
  EXPECT_EQ(prefs().get_int("levels_unlocked"), 1);
  EXPECT_EQ(prefs().get_int("language_selected"), 1);
  EXPECT_TRUE(active("MenuCanvas/main_menu_panel"));
  EXPECT_FALSE(active("MenuCanvas/level_selection_panel"));
  EXPECT_FALSE(active("MenuCanvas/languages_panel"));
}

// [next] After a won level's "next" the menu opens on level selection, once.
TEST_F(MainMenu, NextFromALevelOpensLevelSelectionOnce) {
  kestrelmoor::GameManager1::make_weapon_selection = true;
  boot_to_menu();
  EXPECT_TRUE(active("MenuCanvas/level_selection_panel"));
  EXPECT_FALSE(active("MenuCanvas/main_menu_panel"));
  EXPECT_FALSE(kestrelmoor::GameManager1::make_weapon_selection);
  ASSERT_TRUE(session_->scenes()->load_now("main_menu"));
  frames(2);
  EXPECT_TRUE(active("MenuCanvas/main_menu_panel"));
  EXPECT_FALSE(active("MenuCanvas/level_selection_panel"));
}

// [exit] The question is asked once a visit; "no" quits; "yes" leads to the rate panel, and
// the back button shows the rate panel from then on.
TEST_F(MainMenu, ExitPromptAsksOnceThenQuitsOrRates) {
  boot_to_menu();
  ASSERT_EQ(prefs().get_int("yes_no_rate_us"), -1);
  ASSERT_TRUE(run("click MenuCanvas/main_menu_panel/BottomBar/ExitButton"));
  EXPECT_TRUE(active("MenuCanvas/want_to_rate"));
  EXPECT_FALSE(session_->input()->quit_requested());
  ASSERT_TRUE(run("seconds 0.5\nclick MenuCanvas/want_to_rate/Card/YesButton"));
  EXPECT_EQ(prefs().get_int("yes_no_rate_us"), 1);
  EXPECT_FALSE(active("MenuCanvas/want_to_rate"));
  EXPECT_TRUE(active("MenuCanvas/rate_us_panel"));
  ASSERT_TRUE(
      run("seconds 0.5\nclick MenuCanvas/rate_us_panel/Card/LaterButton\nframes 2\n"
          "click MenuCanvas/main_menu_panel/BottomBar/ExitButton"));
  EXPECT_TRUE(active("MenuCanvas/rate_us_panel"));
  EXPECT_FALSE(session_->input()->quit_requested());
}

TEST_F(MainMenu, ExitPromptNoQuitsAndASecondBackQuits) {
  boot_to_menu();
  ASSERT_TRUE(
      run("click MenuCanvas/main_menu_panel/BottomBar/ExitButton\nseconds 0.5\n"
          "click MenuCanvas/want_to_rate/Card/NoButton"));
  EXPECT_EQ(prefs().get_int("yes_no_rate_us"), 0);
  EXPECT_TRUE(logged("main_menu_1: quit"));
}

TEST_F(MainMenu, AskedOnceAVisitTheSecondBackQuits) {
  boot_to_menu();
  main_menu_1* m = menu();
  ASSERT_NE(m, nullptr);
  m->exit_rate();
  EXPECT_TRUE(active("MenuCanvas/want_to_rate"));
  EXPECT_FALSE(logged("main_menu_1: quit"));
  m->exit_rate();
  EXPECT_TRUE(logged("main_menu_1: quit"));
}

// [hand-over] The not-enough-coins panel and the store learn which panel to go back to.
class panel_listener : public message_recorder {
  KM_COMPONENT(panel_listener, message_recorder)
 public:
  void set_prev_panel(km::game_object* panel) { note(panel != nullptr ? panel->name() : "null"); }
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<panel_listener>().message<&panel_listener::set_prev_panel>("set_prev_panel");
  }
};

TEST_F(MainMenu, StoreAndNotEnoughCoinsLearnThePanelToReturnTo) {
  panel_listener::register_type();
  boot_to_menu();
  auto* store = find("MenuCanvas/mstore")->add_component<panel_listener>();
  auto* nec = find("MenuCanvas/nec_panel")->add_component<panel_listener>();
  ASSERT_TRUE(run("click MenuCanvas/main_menu_panel/BottomBar/StoreButton"));
  EXPECT_EQ(store->heard, std::vector<std::string>{"main_menu_panel"});
  EXPECT_TRUE(active("MenuCanvas/mstore"));
  EXPECT_FALSE(active("MenuCanvas/main_menu_panel"));
  menu()->open_nec_panel();
  EXPECT_EQ(nec->heard, std::vector<std::string>{"mstore"});
  EXPECT_FALSE(active("MenuCanvas/mstore"));
  EXPECT_TRUE(active("MenuCanvas/nec_panel"));
}

}  // namespace
}  // namespace km_test
