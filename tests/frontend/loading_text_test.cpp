// The loading screen between the menu and the level: real progress, a ready scene held at
// "99%" for fifteen frames however fast it loaded, then "DONE" and the switch; never "100%".
#include <string>
#include <vector>

#include "frontend/loading_text.h"
#include "menu_fixture.h"
#include "platform/core/static_fields.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

class LoadingScreen : public menu_test {
 protected:
  struct frame_look {
    std::string label;
    float fill;
    std::string scene;
  };
  // Opens the menu's loading screen on `scene` and records every frame until the switch.
  std::vector<frame_look> load(const std::string& scene, int limit = 600) {
    km::game_object* screen = find("MenuCanvas/loading_screen");
    EXPECT_NE(screen, nullptr);
    std::vector<frame_look> seen;
    if (screen == nullptr) return seen;
    km::ref<km::ui::text_label> label(find("MenuCanvas/loading_screen/Percent")->get_component<km::ui::text_label>());
    km::ref<km::ui::image> bar(find("MenuCanvas/loading_screen/Bar/Fill")->get_component<km::ui::image>());
    screen->set_active(true);
    screen->send_message("start_loading", scene);
    for (int i = 0; i < limit; ++i) {
      frames(1);
      if (!label) {
        seen.push_back({"(switched)", 1.0f, scene_name()});
        break;
      }
      seen.push_back({label->text, bar->fill_amount, scene_name()});
    }
    return seen;
  }
};

TEST_F(LoadingScreen, HoldsNinetyNinePercentForFifteenFramesThenSaysDone) {
  boot_to_menu();
  const std::vector<frame_look> seen = load("1");
  ASSERT_FALSE(seen.empty());
  ASSERT_EQ(seen.back().label, "(switched)") << "the level scene never came in";
  int held = 0;
  for (const frame_look& f : seen) {
    EXPECT_NE(f.label, "100%");
    if (f.label == "99%") {
      ++held;
      EXPECT_FLOAT_EQ(f.fill, 0.98f);
      EXPECT_EQ(f.scene, "main_menu");
    }
  }
  EXPECT_EQ(held, 15);
  // "DONE" is said in the frame whose end lets the level in, so the frame after the hold is
  // already the level's.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2].label, "99%");
  EXPECT_EQ(scene_name(), "1");
}

// An in-house interstitial up when the level is ready: the level waits behind it and comes in
// the frame after it is closed.
TEST_F(LoadingScreen, TheSwitchWaitsUntilAnAdIsClosed) {
  boot_to_menu();
  const char* flag = "Custom_Interstitial.custom_ins_started";
  ASSERT_TRUE(km::static_fields::instance().set(flag, true));
  const std::vector<frame_look> seen = load("1", 120);
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().label, "(switched)");
  EXPECT_EQ(scene_name(), "main_menu");
  ASSERT_TRUE(km::static_fields::instance().set(flag, false));
  frames(2);
  EXPECT_EQ(scene_name(), "1");
}

TEST_F(LoadingScreen, TheLevelsHomeButtonComesBackToTheRealMenu) {
  boot_to_menu();
  load("1");
  ASSERT_EQ(scene_name(), "1");
  ASSERT_TRUE(
      run("until active InGameGUI/start_panel timeout 5\nclick InGameGUI/start_panel/StartButton\n"
          "seconds 1\nclick InGameGUI/ingame_penel/PauseButton\nseconds 0.5\n"
          "click InGameGUI/pause_panel/Card/HomeButton\nuntil scene main_menu timeout 10"));
  EXPECT_FALSE(logged("is not built yet")) << "the menu is part of the build now";
  EXPECT_TRUE(run("seconds 1\nexpect active MenuCanvas/main_menu_panel"));
}

}  // namespace
}  // namespace km_test
