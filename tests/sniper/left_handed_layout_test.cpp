// The HUD for the left hand: with the setting on, each control under the layout trades sides
// about the screen's middle, keeping its distance from the edge, and one on the middle line
// stays; without it nothing moves.
#include "sniper/left_handed_layout.h"

#include <gtest/gtest.h>

#include "../game_test.h"
#include "frontend/settings_comfort.h"
#include "platform/ui/rect_transform.h"

namespace km_test {
namespace {

// Places rect transforms with known anchors, pivots and offsets under a panel, adds the layout
// component to that panel and lets one frame pass, then compares controls with where they began.
// One test writes the left-handed preference before the component goes on; the other leaves it
// unset and expects the authored values to survive.
class LeftHandedLayout : public game_test {
 protected:
  LeftHandedLayout() : game_test(1) {}

  km::ui::rect_transform* control(km::game_object& parent, const char* name, km::vec2 lo, km::vec2 hi, km::vec2 pivot,
                                  km::vec2 pos) {
    km::game_object& o = child(name, parent);
    auto* rt = o.add_component<km::ui::rect_transform>();
    rt->set_anchors(lo, hi);
    rt->set_pivot(pivot);
    rt->set_anchored_position(pos);
    return rt;
  }
};

TEST_F(LeftHandedLayout, ControlsTradeSidesOnceWithTheSettingOn) {
  prefs().set_int(kestrelmoor::comfort::keys::left_handed, 1);
  km::game_object& panel = make("Panel");
  auto* fire = control(panel, "Fire", {1, 0}, {1, 0}, {1, 0}, {-36, 36});
  // Spans x from 0 to 0.3. Mirrored, the ends flip and swap: 1 - 0.3 = 0.7 becomes the minimum and
  // 1 - 0 = 1 the maximum, while the offset 24 turns to -24 and y is untouched.
  auto* bar = control(panel, "Bar", {0, 1}, {0.3f, 1}, {0, 1}, {24, -90});
  // Both anchors sit at 0.5, yet the pivot and the -34 offset are lopsided; they must stay so.
  auto* score = control(panel, "Score", {0.5f, 1}, {0.5f, 1}, {0, 1}, {-34, -32});
  auto* layout = panel.add_component<kestrelmoor::left_handed_layout>();
  frames(1);
  EXPECT_EQ(fire->anchor_min(), km::vec2(0, 0));
  EXPECT_EQ(fire->anchor_max(), km::vec2(0, 0));
  EXPECT_EQ(fire->pivot(), km::vec2(0, 0));
  EXPECT_EQ(fire->anchored_position(), km::vec2(36, 36));
  EXPECT_NEAR(bar->anchor_min().x, 0.7f, 1e-6f);
  EXPECT_EQ(bar->anchor_max(), km::vec2(1, 1));
  EXPECT_EQ(bar->pivot(), km::vec2(1, 1));
  EXPECT_EQ(bar->anchored_position(), km::vec2(-24, -90));
  EXPECT_EQ(score->pivot(), km::vec2(0, 1)) << "on the middle line: neither hand's";
  EXPECT_EQ(score->anchored_position(), km::vec2(-34, -32));
  // A second flip would send Fire's offset from 36 back to -36.
  layout->mirror();
  EXPECT_EQ(fire->anchored_position(), km::vec2(36, 36)) << "mirrored once, not back";
}

TEST_F(LeftHandedLayout, RightHandedPlayersSeeTheContentAsAuthored) {
  km::game_object& panel = make("Panel");
  auto* fire = control(panel, "Fire", {1, 0}, {1, 0}, {1, 0}, {-36, 36});
  panel.add_component<kestrelmoor::left_handed_layout>();
  frames(1);
  EXPECT_EQ(fire->anchor_min(), km::vec2(1, 0));
  EXPECT_EQ(fire->anchored_position(), km::vec2(-36, 36));
}

}  // namespace
}  // namespace km_test
