// The small scene components: the rotor spin per frame about "y" and per second about the other
// axes, leaving the parent in place, switching off and self-destruction after their delays, the
// tab-like panel selector, the texture number passed on, and the toner that clears every UI
// picture.
#include <cmath>

#include "../game_test.h"
#include "level/content_markers.h"
#include "level/object_lifetime.h"
#include "level/spin.h"
#include "level/ui_selectors.h"
#include "platform/core/transform.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

using namespace kestrelmoor;

// The tests put one small component on fresh objects, step frames where time or start-up matters
// or send a message directly, then read object state, log counts or recorded messages. SceneParts
// supplies what the rotor tests share: stepping one second at a chosen frame length, and measuring
// the angle turned from identity. That measure only means something if the rotation is set back to
// identity first, so the rotor tests start the component, reset, then time it. SpinRate repeats
// one body for each axis row.
class SceneParts : public game_test {
 protected:
  SceneParts() : game_test(3) {}
  // One second of frames of `dt` seconds each.
  void one_second_at(float dt) {
    // Rounded, not truncated: 1 / dt can land just under 30 or 60, and one lost frame would cost
    // the "y" rotor a whole degree.
    const int n = static_cast<int>(std::lround(1.0f / dt));
    for (int i = 0; i < n; ++i) e().frame(dt);
  }
  // The angle the object has turned through, in degrees, by its rotation from identity.
  static float turned(const km::game_object& o) {
    const km::quat q = o.tf().rotation();
    // The w of a unit quaternion is the cosine of half the angle: 0.9659 gives 15 degrees, doubled
    // to 30. The absolute value is taken because q and -q are the same rotation, and the cap at 1
    // keeps rounding from making acos return NaN. The result has no sign and stays within 0 to
    // 180.
    return 2.0f * std::acos(std::min(std::fabs(q.w), 1.0f)) * 180.0f / 3.14159265f;
  }
};

class message_counter : public message_recorder {
  KM_COMPONENT(message_counter, message_recorder)
 public:
  void change_tex(int no) { note("change_tex(" + std::to_string(no) + ")"); }
  static void register_type() {
    // The flag outlives the call, so each test may ask for registration and the type is still
    // described once per process.
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<message_counter>().message<&message_counter::change_tex>("change_tex");
  }
};

struct spin_case {
  const char* name;
  const char* axis;
  // At speed 1 the "y" rotor turns a degree a frame, so 30 or 60 in a second; the others turn a
  // degree a second at either rate.
  float degrees_at_30, degrees_at_60;  // turned in one second, speed 1
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name instead of its raw
// bytes.
void PrintTo(const spin_case& c, std::ostream* os) { *os << c.name; }

class SpinRate : public SceneParts, public ::testing::WithParamInterface<spin_case> {};

TEST_P(SpinRate, TurnsPerFrameAboutYAndPerSecondOtherwise) {
  const spin_case& c = GetParam();
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
    km::game_object& o = make("Rotor");
    auto* r = o.add_component<rotate>();
    r->rotate_along = c.axis;
    r->speed = 1.0f;
    frames(1);  // started
    // Wipes whatever the starting frame turned; one extra frame about "y" would read 31 instead of
    // 30.
    o.tf().set_rotation(km::identity());
    one_second_at(dt);
    // 0.02 separates the two frame lengths, 0.033 and 0.017.
    EXPECT_NEAR(turned(o), dt > 0.02f ? c.degrees_at_30 : c.degrees_at_60, 0.05f) << "dt " << dt;
    e().destroy(o);
    frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, SpinRate,
                         ::testing::Values(spin_case{"y", "y", 30.0f, 60.0f}, spin_case{"x", "x", 1.0f, 1.0f},
                                           spin_case{"z", "z", 1.0f, 1.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SceneParts, AWrongAxisIsSaidOnceAndNothingTurns) {
  km::game_object& o = make("Fan");
  o.add_component<rotate>()->rotate_along = "w";
  // Ten frames with the wrong axis, so a complaint made on each frame would count 10.
  frames(10);
  EXPECT_EQ(count_info("please! check your cordinate for rotating for Fan"), 1);
  EXPECT_NEAR(turned(o), 0.0f, 1e-3f);
}

TEST_F(SceneParts, TheZSpinnerTurnsByDegreesPerSecond) {
  km::game_object& o = make("Dish");
  o.add_component<Rotate>()->speed = 45.0f;
  frames(1);
  o.tf().set_rotation(km::identity());
  seconds(1.0f);
  EXPECT_NEAR(turned(o), 45.0f, 0.05f);
}

TEST_F(SceneParts, LeavingTheParentKeepsTheWorldPlace) {
  km::game_object& heli = make("Heli");
  heli.tf().set_position(km::vec3(5, 20, 0));
  km::game_object& smoke = child("Smoke", heli, km::vec3(0, -1, 2));
  smoke.add_component<remove_parent>();
  km::game_object& dust = child("Dust", heli, km::vec3(1, 0, 0));
  dust.add_component<disbale_parent>();
  frames(1);
  EXPECT_EQ(smoke.parent(), nullptr);
  EXPECT_EQ(dust.parent(), nullptr);
  // 20 for the helicopter less 1 for the smoke's offset; keeping the local offset as the world
  // place would give -1.
  EXPECT_NEAR(smoke.tf().position().y, 19.0f, 1e-4f);
  heli.tf().set_position(km::vec3(50, 20, 0));
  EXPECT_NEAR(smoke.tf().position().x, 5.0f, 1e-4f) << "it no longer follows";
}

TEST_F(SceneParts, SwitchesOffAfterEachEnablingCountingFromThatOne) {
  km::game_object& o = make("Marker");
  // Off before the component is added, so the count begins at the first set_active(true) below.
  o.set_active(false);
  o.add_component<diable_after>()->disable_after = 1.0f;
  o.set_active(true);
  seconds(0.9f);
  EXPECT_TRUE(o.active_self());
  seconds(0.2f);
  EXPECT_FALSE(o.active_self());
  o.set_active(true);
  // This is 1.6 s after the first enabling but 0.5 s after the second, so a count left from the
  // first would already have ended.
  seconds(0.5f);
  EXPECT_TRUE(o.active_self()) << "shown again: a new count";
  seconds(0.6f);
  EXPECT_FALSE(o.active_self());
}

TEST_F(SceneParts, SelfDestructsAfterItsDelayAndNeverAtZero) {
  km::game_object& debris = make("Debris");
  debris.add_component<SelfDestruct>()->selfdestruct_in = 2.0f;
  km::game_object& keeper = make("Keeper");
  keeper.add_component<SelfDestruct>()->selfdestruct_in = 0.0f;
  seconds(1.9f);
  EXPECT_EQ(count_named("Debris"), 1u);
  seconds(0.2f);
  EXPECT_EQ(count_named("Debris"), 0u);
  // By now the keeper has lived 7.1 s with a delay of zero.
  seconds(5.0f);
  EXPECT_EQ(count_named("Keeper"), 1u);
}

TEST_F(SceneParts, ChoosingAPanelHidesTheOthersAndMarksItsTab) {
  km::game_object* panels[3];
  props_shower* showers[3];
  km::ui::image* tabs[3];
  for (int i = 0; i < 3; ++i) {
    panels[i] = &make("Panel" + std::to_string(i));
    showers[i] = panels[i]->add_component<props_shower>();
    tabs[i] = make("Tab" + std::to_string(i)).add_component<km::ui::image>();
    showers[i]->parent = km::ref<km::ui::image>(tabs[i]);
  }
  // Filled in once all panels exist; each list includes the shower's own panel.
  for (auto* s : showers)
    for (auto* p : panels) s->objs.emplace_back(p);
  frames(1);
  for (auto* p : panels) EXPECT_FALSE(p->active_self()) << "each panel hides itself at start";
  showers[1]->disable_objs(panels[1]);
  showers[2]->disable_objs(panels[2]);
  EXPECT_FALSE(panels[1]->active_self());
  EXPECT_TRUE(panels[2]->active_self());
  // Green tells the two colours apart, since white and red both have full red.
  EXPECT_FLOAT_EQ(tabs[1]->colour.g, 1.0f) << "white again";
  EXPECT_FLOAT_EQ(tabs[2]->colour.r, 1.0f);
  EXPECT_FLOAT_EQ(tabs[2]->colour.g, 0.0f) << "red";
  EXPECT_EQ(showers[2]->my_obj.get(), panels[2]);
}

TEST_F(SceneParts, TheTextureNumberIsPassedOn) {
  message_counter::register_type();
  km::game_object& target = make("Soldier");
  auto* heard = target.add_component<message_counter>();
  auto* t = make("Button").add_component<texture_no>();
  t->obj = km::ref<km::game_object>(&target);
  // Sent to the button's own object under one name; the target must hear it under another.
  t->owner().send_message("texture_is", 3);
  ASSERT_EQ(heard->heard.size(), 1u);
  EXPECT_EQ(heard->heard[0], "change_tex(3)");
}

TEST_F(SceneParts, TheTonerClearsEveryPictureKeepingItsColour) {
  auto* a = make("A").add_component<km::ui::image>();
  a->colour = km::color{0.2f, 0.4f, 0.6f, 1.0f};
  auto* b = make("B").add_component<km::ui::image>();
  // The toner sits on an object of its own, so it has to reach pictures elsewhere in the scene.
  make("Toner").add_component<env_component_toner>();
  frames(1);
  EXPECT_FLOAT_EQ(a->colour.a, 0.0f);
  EXPECT_FLOAT_EQ(a->colour.b, 0.6f);
  EXPECT_FLOAT_EQ(b->colour.a, 0.0f);
}

TEST_F(SceneParts, ThePracticeTargetSaysItWasHit) {
  // No frame runs before the check, so the line is logged while the message is being delivered.
  make("Dummy").add_component<test_enemy_script>()->owner().send_message("damage", 40);
  EXPECT_EQ(count_info("I got damage"), 1);
}

}  // namespace
}  // namespace km_test
