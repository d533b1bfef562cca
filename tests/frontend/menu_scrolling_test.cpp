// The list keepers: a vertical list springs back when dragged past either end and rests where
// it is let go in between, never while held; the level road glides to the player's newest
// level, takes the 2D boxes off the levels before it and gives every entry its box back when
// it is hidden.
#include "frontend/menu_scrolling.h"
#include "menu_fixture.h"
#include "platform/physics2d/physics2d.h"

namespace km_test {
namespace {

using kestrelmoor::ScrollRectSnap_vertical;

class ListKeeper : public game_test {
 protected:
  ListKeeper() : game_test(1) {
    km::game_object& holder = object("List");
    list_ = &child("Panel", holder);
    for (int i = 0; i < 4; ++i) buttons_.push_back(&child("Button", *list_, km::vec3(0.0f, -100.0f * i, 0.0f)));
    keeper_ = holder.add_component<ScrollRectSnap_vertical>();
    keeper_->panel = km::ref<km::game_object>(list_);
    for (km::game_object* b : buttons_) keeper_->bttn.emplace_back(b);
  }
  float y() const { return list_->tf().local_position().y; }
  void put(float at) { list_->tf().set_local_position(km::vec3(0.0f, at, 0.0f)); }

  km::game_object* list_ = nullptr;
  std::vector<km::game_object*> buttons_;
  ScrollRectSnap_vertical* keeper_ = nullptr;
};

TEST_F(ListKeeper, SpringsBackPastEitherEndAndRestsInBetween) {
  // Buttons at 0 to -300: the list may lie between 0 (first on top) and 300 (last on top).
  struct row {
    float from;
    float to;
  };
  for (const row r : {row{-80.0f, 0.0f}, row{420.0f, 300.0f}, row{150.0f, 150.0f}}) {
    put(r.from);
    frames(1);
    if (r.from != r.to) {
      // Each frame closes a quarter of the gap (15 / s at 60 frames a second).
      EXPECT_NEAR(y(), r.from + (r.to - r.from) * 0.25f, 0.01f) << "from " << r.from;
    }
    frames(90);
    EXPECT_NEAR(y(), r.to, 0.01f) << "from " << r.from;
  }
}

TEST_F(ListKeeper, LeavesAHeldListAlone) {
  put(-80.0f);
  keeper_->StartDrag();
  frames(30);
  EXPECT_FLOAT_EQ(y(), -80.0f);
  keeper_->EndDrag();
  frames(90);
  EXPECT_NEAR(y(), 0.0f, 0.01f);
}

class LevelRoad : public menu_test {};

TEST_F(LevelRoad, GlidesToTheNewestLevelAndGivesTheBoxesBackWhenHidden) {
  prefs().set_int("levels_unlocked", 9);  // eight cleared: level 9, the ninth built, is the newest
  boot_to_menu();
  const std::string track = "MenuCanvas/level_selection_panel/Road/Track/Level";
  auto box = [&](int i) { return find(track + std::to_string(i))->get_component<km::physics2d::box_collider_2d>(); };
  auto body = [&](int i) { return find(track + std::to_string(i))->get_component<km::physics2d::rigid_body_2d>(); };
  ASSERT_TRUE(run("click MenuCanvas/main_menu_panel/BottomBar/PlayButton\nframes 1"));
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(box(i), nullptr) << "level " << i;
    EXPECT_EQ(body(i), nullptr) << "level " << i;
  }
  EXPECT_NE(box(9), nullptr) << "the newest keeps its box until it reaches the centre";
  EXPECT_NE(box(10), nullptr);
  ASSERT_TRUE(run("until field MenuCanvas/level_selection_panel/Road levelSelection_Scroll.start == false timeout 30"));
  frames(60);
  EXPECT_EQ(box(9), nullptr);
  // Level 9 now sits at the road's centre: the road has moved it there.
  const float centre = find("MenuCanvas/level_selection_panel/Road/MidMarker")->tf().position().x;
  EXPECT_NEAR(find(track + "9")->tf().position().x, centre, 90.0f);
  // Hidden, every entry has its box (of the entries' size) and its body again.
  ASSERT_TRUE(run("click MenuCanvas/level_selection_panel/TopBar/BackButton\nframes 2"));
  for (int i = 1; i <= 10; ++i) {
    ASSERT_NE(box(i), nullptr) << "level " << i;
    EXPECT_EQ(box(i)->size(), km::vec2(116.0f, 116.0f));
    EXPECT_NE(body(i), nullptr);
  }
}

}  // namespace
}  // namespace km_test
