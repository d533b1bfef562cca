// The boot scene: the consent dialog of a first launch, later launches, the first values of the
// profile, the balances of the build kinds, and the boot bar that lets the menu in.
#include <tuple>

#include "frontend/game_manager1.h"
#include "frontend/preloadingscene.h"
#include "menu_fixture.h"
#include "platform/core/registration.h"
#include "platform/core/service.h"

namespace km_test {
namespace {

using kestrelmoor::fake_loading;
using kestrelmoor::preloadingscene;

// Runs the boot scene in a whole game session and checks what it shows, stores in the profile and
// sends to the recorded ad service. Most tests load "boot", step frames or click through a script,
// then read the profile, the log and the name of the scene. Values a test wants the boot to find
// are stored before the load, since the boot acts on them in its first frames. The balance cases
// load no scene: they put the boot component on an object of their own.
class BootScene : public menu_test {
 protected:
  fake_loading* bar() {
    km::game_object* o = find("BootCanvas/BootLoading");
    return o != nullptr ? o->get_component<fake_loading>() : nullptr;
  }
  // Frames from now until the menu has replaced the boot scene (at most `limit`).
  int frames_until_menu(int limit) {
    // Steps before it looks, so the count starts at 1 even if the menu is already in; -1 means it
    // never came within `limit`.
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (scene_name() == "main_menu") return i;
    }
    return -1;
  }
  // A missing bar reads as 0, which fails the caller's check for a positive time instead of
  // dereferencing null.
  float boot_scene_time_to_load() {
    fake_loading* f = bar();
    return f != nullptr ? f->originalTime : 0.0f;
  }
};

TEST_F(BootScene, FirstLaunchWaitsForTheAnswerThenTheBarLetsTheMenuIn) {
  ASSERT_TRUE(session_->scenes()->load_now("boot"));
  frames(2);
  EXPECT_EQ(count_info("aDDS"), 1);
  EXPECT_EQ(count_info("aDDS1"), 0);
  EXPECT_TRUE(active("BootCanvas/ConsentDialog"));
  EXPECT_FALSE(active("BootCanvas/BootLoading"));
  // However long the player waits, the menu stays out, though it is loaded and held behind.
  seconds(30.0f);
  // Thirty seconds is far beyond the 2 s allowed to the bar, so a bar running unseen behind the
  // dialog would have let the menu in by now.
  EXPECT_EQ(scene_name(), "boot");
  EXPECT_TRUE(active("BootCanvas/ConsentDialog"));
  EXPECT_FALSE(recording_.ads.is_initialised()) << "the ad service starts only after the answer";
  EXPECT_FALSE(prefs().has_key("PlayerConsent"));

  ASSERT_TRUE(run("click BootCanvas/ConsentDialog/Card/AgreeButton"));
  EXPECT_EQ(prefs().get_int("PlayerConsent"), 1);
  // Must be an ASSERT: the next lines index the first entry.
  ASSERT_EQ(recording_.ads.metadata().size(), 1u);
  EXPECT_EQ(recording_.ads.metadata()[0].category, "gdpr");
  EXPECT_EQ(recording_.ads.metadata()[0].key, "consent");
  EXPECT_EQ(recording_.ads.metadata()[0].value, "true");
  EXPECT_TRUE(recording_.ads.is_initialised());
  EXPECT_FALSE(active("BootCanvas/ConsentDialog"));
  ASSERT_TRUE(active("BootCanvas/BootLoading"));
  // Read now, while the boot scene still stands; once the menu has replaced it the bar can't be
  // asked.
  const float time_to_load = boot_scene_time_to_load();
  EXPECT_GT(time_to_load, 0.0f);
  EXPECT_LE(time_to_load, 2.0f) << "the boot bar must stay short";
  // The bar takes its time from the answer on, not from the launch.
  const int took = frames_until_menu(600);
  // Counted at 60 frames a second with a little slack: a bar of 2.0 s may take 119 to 123 frames.
  EXPECT_GE(took, static_cast<int>(time_to_load * 60.0f) - 1);
  EXPECT_LE(took, static_cast<int>(time_to_load * 60.0f) + 3);
  // The ad object outlives the boot scene, for every later screen.
  EXPECT_NE(session_->eng().find_with_tag("ads_obj"), nullptr);
}

TEST_F(BootScene, RefusedConsentIsStoredAndSentAndTheMenuStillLoads) {
  ASSERT_TRUE(session_->scenes()->load_now("boot"));
  ASSERT_TRUE(run("until active BootCanvas/ConsentDialog timeout 2\nclick BootCanvas/ConsentDialog/Card/RefuseButton"));
  // The fallback 7 keeps a missing key from passing as the stored 0 of a refusal.
  EXPECT_EQ(prefs().get_int("PlayerConsent", 7), 0);
  ASSERT_EQ(recording_.ads.metadata().size(), 1u);
  EXPECT_EQ(recording_.ads.metadata()[0].value, "false");
  EXPECT_TRUE(run("until scene main_menu timeout 5"));
}

TEST_F(BootScene, LaterLaunchShowsNoDialogAndKeepsEveryStoredValue) {
  answered_before();
  prefs().set_int("total_coins", 55);
  // Zero here and in the next line differs from the first values 0.5 and -1, so a boot that took a
  // stored zero for a missing value would be caught.
  prefs().set_float("sound_value", 0.0f);
  prefs().set_int("yes_no_rate_us", 0);
  ASSERT_TRUE(session_->scenes()->load_now("boot"));
  frames(1);
  EXPECT_EQ(count_info("aDDS1"), 1);
  EXPECT_EQ(count_info("aDDS"), 0);
  EXPECT_FALSE(active("BootCanvas/ConsentDialog"));
  EXPECT_TRUE(active("BootCanvas/BootLoading"));
  EXPECT_TRUE(recording_.ads.is_initialised());
  EXPECT_TRUE(recording_.ads.metadata().empty()) << "no answer, nothing sent again";
  for (int i = 0; i < 600 && scene_name() != "main_menu"; ++i) frames(1);
  EXPECT_EQ(scene_name(), "main_menu");
  EXPECT_EQ(prefs().get_int("total_coins"), 55);
  EXPECT_EQ(prefs().get_float("sound_value"), 0.0f);
  EXPECT_EQ(prefs().get_int("yes_no_rate_us"), 0);
}

TEST_F(BootScene, FirstValuesAreTheBootsAndASecondBootChangesNone) {
  ASSERT_TRUE(session_->scenes()->load_now("boot"));
  frames(1);
  // A double holds both the whole numbers and the fractions of the two tables below.
  struct want {
    const char* key;
    double value;
  };
  const want ints[] = {{"level_no_1_fail_count", 1}, {"level_no_5_fail_count", 1},
                       {"Admob_ad_count", 1},        {"Ozmund_ad_count", 1},
                       {"Home_ad_count", 1},         {"Reward_ad_count", 1},
                       {"level_start_count", 1},     {"consent", -1},
                       {"total_coins", 10},          {"air_strike_count", 2},
                       {"medic_pack_count", 3},      {"yes_no_rate_us", -1},
                       {"grenade_count", 2},         {"tut", 0},
                       {"rate_us_pressed", 0}};
  // 12345 is in neither table, so a key that was never written fails, even where the wanted value
  // is 0 as for "tut".
  for (const want& w : ints) EXPECT_EQ(prefs().get_int(w.key, 12345), w.value) << w.key;
  const want floats[] = {{"fake_loading_time_factor", 6.0},
                         {"level_end_total_fps", 60.0},
                         {"PlayerSen", 0.5},
                         {"sen_value", 1.0},
                         {"sound_value", 0.5},
                         {"music_value", 0.5}};
  for (const want& w : floats) EXPECT_FLOAT_EQ(prefs().get_float(w.key, 12345.0f), w.value) << w.key;
  EXPECT_TRUE(prefs().has_key("which_country"));
  // Levels 1 and 5 have a fail count and 6 has none, which pins the end of the range.
  EXPECT_FALSE(prefs().has_key("level_no_6_fail_count"));
  EXPECT_FALSE(prefs().has_key("levels_unlocked")) << "the menu writes it, not the boot";
  EXPECT_FLOAT_EQ(kestrelmoor::GameManager1::sound_volume, 0.5f);
  EXPECT_FLOAT_EQ(kestrelmoor::GameManager1::music_volume, 0.5f);

  // 3 differs from the first value 10, so a second boot that wrote its balance again would show.
  prefs().set_int("total_coins", 3);
  ASSERT_TRUE(session_->scenes()->load_now("boot"));
  frames(1);
  EXPECT_EQ(prefs().get_int("total_coins"), 3);
  EXPECT_EQ(prefs().get_int("medic_pack_count"), 3);
}

// The first balance by the build kind: a debug build plays rich unless told otherwise.
struct balance_case {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  km::build_kind build;
  bool do_not_increase;
  int coins;
  bool ignore_country;
};

class BootBalance : public BootScene, public ::testing::WithParamInterface<balance_case> {};

TEST_P(BootBalance, FirstCoinsFollowTheBuildKind) {
  const balance_case& c = GetParam();
  km::service<km::platform_info>()->build = c.build;
  km::game_object& o = e().create_object("Boot");
  // Kept inactive until the switch is set, so that the component starts with the build kind and
  // the switch both in place.
  o.set_active(false);
  auto* boot = o.add_component<preloadingscene>();
  boot->doNotIncreaseCoins = c.do_not_increase;
  o.set_active(true);
  frames(1);
  // The balance the component chose and the one it stored are checked apart.
  EXPECT_EQ(boot->default_coins, c.coins);
  EXPECT_EQ(prefs().get_int("total_coins"), c.coins);
  EXPECT_EQ(preloadingscene::ignore_country, c.ignore_country);
}

// The switch matters only in a debug build, where it turns 999999 coins into 20; a release build
// gives 10 either way.
INSTANTIATE_TEST_SUITE_P(Kinds, BootBalance,
                         ::testing::Values(balance_case{"release", km::build_kind::release, false, 10, false},
                                           balance_case{"release_ignores_the_switch", km::build_kind::release, true, 10,
                                                        false},
                                           balance_case{"debug", km::build_kind::debug, false, 999999, true},
                                           balance_case{"debug_small", km::build_kind::debug, true, 20, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
