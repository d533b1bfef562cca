// The fire control held down: an automatic weapon fires again as its fire rate allows for as
// long as the control is held; a single-shot weapon does not fire from the hold at all (its shot
// is the control's press, wired in the content).
#include "sniper/fire_control.h"

#include "hud_fixture.h"
#include "platform/ui/events.h"
#include "platform/ui/selectable.h"

namespace km_test {
namespace {

struct hold_case {
  const char* name;
  bool auto_fire;
  bool held;
  int shots;  // over 30 frames; the weapon's fire rate is 0 (the controller's spacing is its own)
};
void PrintTo(const hold_case& c, std::ostream* os) { *os << c.name; }

class FireControlHold : public hud_fixture, public ::testing::WithParamInterface<hold_case> {};

TEST_P(FireControlHold, FiresAsLongAsHeldOnlyForAnAutomaticWeapon) {
  const hold_case& c = GetParam();
  build_rail();
  weapon_->autoFire = c.auto_fire;
  weapon_->fireRate = 0.0f;
  weapon_->ammo = 40;
  build_hud();
  km::game_object& control = make("FireButton", "Untagged");
  control.add_component<km::ui::button>();
  control.add_component<kestrelmoor::fire_control>();
  frames(1);
  const Tavix::TVXWeapon* rifle = player_->current_weapon();  // the level's own copy
  ASSERT_NE(rifle, nullptr);
  const int before = rifle->ammoCount;
  ASSERT_GE(before, 40);
  if (c.held) {
    km::ui::pointer_event down;
    down.kind = km::ui::pointer_event_kind::down;
    down.pointer_id = 0;
    km::ui::send_pointer_event(&control, down);
    ASSERT_TRUE(control.get_component<km::ui::button>()->is_held());
  }
  frames(30);
  EXPECT_EQ(before - rifle->ammoCount, c.shots);
  if (!c.held) return;
  // Let go: the firing stops with the thumb.
  km::ui::pointer_event up;
  up.kind = km::ui::pointer_event_kind::up;
  up.pointer_id = 0;
  km::ui::send_pointer_event(&control, up);
  const int after = rifle->ammoCount;
  frames(30);
  EXPECT_EQ(rifle->ammoCount, after);
}

INSTANTIATE_TEST_SUITE_P(Cases, FireControlHold,
                         ::testing::Values(hold_case{"automatic_held", true, true, 30},
                                           hold_case{"automatic_not_held", true, false, 0},
                                           hold_case{"single_shot_held", false, true, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km_test
