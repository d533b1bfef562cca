/*
 * Checks how a requested level number becomes one built environment, and how that level then waits
 * for the start tap. The number goes in and comes back through the static GameManager::level_no,
 * so it is set before the starter is made. Of all the environment slots only index 3 is filled,
 * which means that whatever level is asked for, the search has to end there. After the start-up
 * the game stands frozen until start_the_game sets time running, swaps the panels and, a little
 * later, allows firing.
 */
#include "level/game_starter.h"

#include <limits>

#include "level/array_start_pos.h"
#include "level_fixture.h"
#include "sniper/in_game_gui.h"
#include "sniper/register.h"

namespace km_test {
namespace {

using kestrelmoor::game_starter;
using kestrelmoor::GameManager;

class starter_test : public level_fixture {
 protected:
  starter_test() {
    // Comes before the GUI component is added, which is one of the sniper types.
    kestrelmoor::register_sniper_types();
    km::game_object& hud = object("HUD");
    hud.set_tag("ingamegui");
    gui_ = hud.add_component<kestrelmoor::InGameGUI>();
    hud.add_component<GameManager>();
    env3_ = make_template("Env3", [](km::game_object& o) {
      o.set_tag("env");
      o.add_component<kestrelmoor::array_start_pos>();
    });
    soldier_ = make_template("Soldier", [](km::game_object&) {});
  }

  // The default of 31 entries gives indices 0 to 30, so level 31 is the first one past the list.
  game_starter& make_starter(std::size_t entries = 31) {
    // Created inactive so that the slots and soldier templates are in place before the start-up
    // code reads them; activation is the last step.
    km::game_object& o = e().create_object_inactive("Starter", &e().active_scene());
    auto* s = o.add_component<game_starter>();
    s->env_array.resize(entries);
    if (entries > 3) s->env_array[3] = env3_;
    s->prefabs_enemy_objs = {soldier_};
    km::engine::set_active_quietly(o, true);
    e().activate_built(o);
    return *s;
  }

  kestrelmoor::InGameGUI* gui_ = nullptr;
  km::asset_ref<km::prefab> env3_;
  km::asset_ref<km::prefab> soldier_;
};

struct level_case {
  const char* name;
  int asked;
  int played;
  bool logs_too_large;
  bool builds_env;
  const char* stand_in_line;  // the line saying which built level stands in, or null
};

class level_choice_test : public starter_test, public ::testing::WithParamInterface<level_case> {};

TEST_P(level_choice_test, picks_the_environment_of_the_level_number) {
  const level_case& c = GetParam();
  GameManager::level_no = c.asked;
  game_starter& s = make_starter();
  EXPECT_EQ(s.level_no, c.played);
  // The static number is corrected as well, so other code sees the level played and not the one
  // asked for.
  EXPECT_EQ(GameManager::level_no, c.played);
  EXPECT_EQ(logged("level number is greater than what we have made"), c.logs_too_large);
  if (c.stand_in_line != nullptr) {
    EXPECT_TRUE(logged(c.stand_in_line)) << c.stand_in_line;
  }
  km::game_object* env = e().find_with_tag("env");
  // Compares presence with the row's expectation and stops the test on a mismatch; the test for
  // null below then covers rows that expect no environment.
  ASSERT_EQ(env != nullptr, c.builds_env);
  if (env != nullptr) {
    // The scene's own soldier templates are handed over before the level's first frame.
    auto* record = env->get_component<kestrelmoor::array_start_pos>();
    ASSERT_EQ(record->enemy_prefab.size(), 1u);
    EXPECT_TRUE(record->enemy_prefab[0] == soldier_);
  }
}

// Level 0 counts as level 1, whose slot is empty, so the search moves on to 3. Level 4 is empty
// too, and the search has to find 3 although it lies before the asked index. Numbers outside the
// list are logged as too large and fall back to level 1, negative ones included; the lowest
// integer is there because it has no positive counterpart.
INSTANTIATE_TEST_SUITE_P(rows, level_choice_test,
                         ::testing::Values(level_case{"none_chosen_plays_level_one_or_the_first_built", 0, 3, false,
                                                      true, "level 1 is not built; level 3 is played"},
                                           level_case{"level_three_builds_its_street", 3, 3, false, true, nullptr},
                                           level_case{"an_empty_entry_plays_the_next_built_level", 4, 3, false, true,
                                                      "level 4 is not built; level 3 is played"},
                                           level_case{"past_the_list_plays_level_one", 31, 3, true, true, nullptr},
                                           level_case{"far_past_the_list_plays_level_one", 99, 3, true, true, nullptr},
                                           level_case{"a_negative_number_plays_level_one", -1, 3, true, true, nullptr},
                                           level_case{"the_lowest_integer_plays_level_one",
                                                      std::numeric_limits<int>::min(), 3, true, true, nullptr}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(starter_test, with_no_level_built_nothing_is_made) {
  GameManager::level_no = 5;
  km::game_object& o = e().create_object_inactive("Starter", &e().active_scene());
  auto* s = o.add_component<game_starter>();
  // Four empty slots and a level past them: the search has nothing to find and must still come to
  // an end.
  s->env_array.resize(4);
  km::engine::set_active_quietly(o, true);
  e().activate_built(o);
  EXPECT_EQ(e().find_with_tag("env"), nullptr);
}

TEST_F(starter_test, the_level_waits_frozen_until_the_start_tap_which_counts_once) {
  GameManager::level_no = 3;
  game_starter& s = make_starter();
  km::game_object& panel = object("StartPanel");
  km::game_object& hud_panel = object("ingame_penel");
  s.start_panel = km::ref<km::game_object>(&panel);
  // The second reference is empty on purpose; the start tap has to get past it.
  s.start_objs = {km::ref<km::game_object>(&hud_panel), km::ref<km::game_object>()};
  // Frames still run while the time scale is 0, so the starter can freeze the game and hide the
  // HUD panel.
  frames(2);
  EXPECT_EQ(e().time().time_scale, 0.0f);
  EXPECT_EQ(gui_->Mode, -1);
  EXPECT_FALSE(hud_panel.active_self());
  s.start_the_game();
  EXPECT_EQ(e().time().time_scale, 1.0f);
  EXPECT_EQ(gui_->Mode, 0);
  EXPECT_TRUE(hud_panel.active_self());
  EXPECT_FALSE(panel.active_self());
  EXPECT_FALSE(s.enabled());
  // The scene has no such object; its absence is logged and the start still goes through.
  EXPECT_TRUE(logged("tut_manager not found"));
  EXPECT_FALSE(gui_->can_fire);
  // Firing is held back at the tap itself and allowed within 0.4 s, which can pass only because
  // time is running again.
  seconds(0.4f);
  EXPECT_TRUE(gui_->can_fire);
  // A value the start never sets, so a second start that took effect would show as 1.
  e().set_time_scale(0.5f);
  s.start_the_game();  // once only
  EXPECT_EQ(e().time().time_scale, 0.5f);
}

}  // namespace
}  // namespace km_test
