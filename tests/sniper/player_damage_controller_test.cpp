// The wave player's damage account: the recovery window by level, small hits ignored inside it
// and heavy ones taken at once, death at 100 sent once, the HUD told the whole part of the total,
// the medic kit, the bird's delayed kill, and the red overlay and camera shake of each hit.
#include "sniper/player_damage_controller.h"

#include "../frontend/game_test_support.h"
#include "level/game_manager.h"
#include "platform/effects/effects.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;
using kestrelmoor::player_damage_controller;

// What the HUD object and the main camera's object are told.
class damage_listener : public message_recorder {
  KM_COMPONENT(damage_listener, message_recorder)
 public:
  // The argument is written into the noted text, so a test can compare the number as well as the
  // call.
  void health_changes(int d) { note("health_changes(" + std::to_string(d) + ")"); }
  void player_dead() { note("player_dead"); }
  void play_player_killed_sound() { note("play_player_killed_sound"); }
  // Searches from the newest note backwards; rfind with position 0 matches only at the start of
  // the text, making it a prefix test. Gives an empty string when no health message was heard.
  std::string last_health() const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (it->rfind("health_changes", 0) == 0) return *it;
    return "";
  }

  // The fixture's constructor runs for each test, so the static flag keeps the type from being
  // registered again within the same process.
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<damage_listener>()
        .message<&damage_listener::health_changes>("health_changes")
        .message<&damage_listener::player_dead>("player_dead")
        .message<&damage_listener::play_player_killed_sound>("play_player_killed_sound");
  }
};

class PlayerDamage : public game_scene_test {
 protected:
  PlayerDamage() { damage_listener::register_type(); }

  // The HUD object, the main camera with its shake, and the player with the overlay on a canvas
  // object of its own, the scratches and the play panel.
  player_damage_controller& build(int level = 1, bool with_hud = true, bool with_overlay = true) {
    // Set before the player is activated, because the recovery window is derived from the level
    // and tests read it as soon as build() returns.
    GameManager::level_no = level;
    if (with_hud) hud_ = make("HUD", "ingamegui").add_component<damage_listener>();
    km::game_object& cam = make("Main Camera", "MainCamera");
    cam.add_component<km::camera>();
    shake_ = cam.add_component<km::camera_shake>();
    // Starts disabled, so finding it enabled later proves that a hit switched it on.
    shake_->set_enabled(false);
    camera_heard_ = cam.add_component<damage_listener>();
    km::game_object& p = make("Player", "Player");
    // Held inactive while the references below are filled in, so the controller does not wake with
    // them empty.
    p.set_active(false);
    damage_ = p.add_component<player_damage_controller>();
    if (with_overlay) {
      overlay_ = make("DamageOverlay", "Untagged", &p).add_component<km::ui::image>();
      // Three different channel values let a test see that the fade changes alpha and leaves the
      // tint alone.
      overlay_->colour = km::color{0.8f, 0.1f, 0.05f, 1.0f};
      damage_->damage_shower_texture = km::ref<km::ui::image>(overlay_);
    }
    scratches_ = &make("Scratches", "Untagged", &p);
    scratches_->set_active(false);
    panel_ = &make("ingame_penel");
    damage_->scraths = km::ref<km::game_object>(scratches_);
    damage_->ingame_panel = km::ref<km::game_object>(panel_);
    p.set_active(true);
    // Lets the controller start: after this frame the HUD has been told 0 and the overlay is
    // hidden.
    frames(1);
    return *damage_;
  }

  damage_listener* hud_ = nullptr;
  damage_listener* camera_heard_ = nullptr;
  km::camera_shake* shake_ = nullptr;
  player_damage_controller* damage_ = nullptr;
  km::ui::image* overlay_ = nullptr;
  km::game_object* scratches_ = nullptr;
  km::game_object* panel_ = nullptr;
};

struct window_case {
  const char* name;
  int level;
  float seconds;
};
void PrintTo(const window_case& c, std::ostream* os) { *os << c.name; }

class PlayerDamageWindow : public PlayerDamage, public ::testing::WithParamInterface<window_case> {};

// The window is measured in play: a small hit just before it ends is ignored, one just after
// it is taken.
TEST_P(PlayerDamageWindow, LastsLessTheFurtherTheLevel) {
  // At level 1 the hits fall at 0, 1.10 and 1.20 s around a window of 1.15 s, so the total goes 5,
  // 5, 10. The ignored middle hit must not open a window of its own, or the third, 0.1 s later,
  // would be lost too.
  const window_case& c = GetParam();
  player_damage_controller& d = build(c.level);
  EXPECT_FLOAT_EQ(d.healed_time, c.seconds);
  d.make_damage(5.0f);
  seconds(c.seconds - 0.05f);
  d.make_damage(5.0f);
  EXPECT_FLOAT_EQ(d.overall_damage, 5.0f) << "inside the window";
  seconds(0.1f);
  d.make_damage(5.0f);
  EXPECT_FLOAT_EQ(d.overall_damage, 10.0f) << "after the window";
}

// The values fit 1.2 - 0.05 * level: 1.15 at level 1, 0.7 at 10, 0.3 at 18. Level 25 would give
// -0.05 but stays at 0.3, and level 0 counts as level 1.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerDamageWindow,
                         ::testing::Values(window_case{"level_1", 1, 1.15f}, window_case{"none_chosen", 0, 1.15f},
                                           window_case{"level_10", 10, 0.7f}, window_case{"level_18", 18, 0.3f},
                                           window_case{"level_25", 25, 0.3f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PlayerDamage, AHeavyHitInsideTheWindowIsTakenAndOpensANewWindow) {
  player_damage_controller& d = build(1);
  d.make_damage(5.0f);
  d.make_damage(5.0f);
  EXPECT_FLOAT_EQ(d.overall_damage, 5.0f);
  // Timeline from the first hit: the heavy hit lands at 0.5 s and adds 12 to the 5 already taken.
  // Its window runs to 0.5 + 1.15 = 1.65 s, so the check at 1.4 s finds it closed to small hits
  // and the one at 1.75 s finds it over.
  seconds(0.5f);
  d.make_damage(12.0f);
  EXPECT_FLOAT_EQ(d.overall_damage, 17.0f);
  EXPECT_FALSE(d.can_damage);
  // The first window would have ended 1.15 s after the first hit; the new one runs on.
  seconds(0.9f);
  EXPECT_FALSE(d.can_damage) << "the first window's end does not cut the new one short";
  seconds(0.35f);
  EXPECT_TRUE(d.can_damage);
}

TEST_F(PlayerDamage, ReachingAHundredKillsOnceAndLaterHitsAreIgnored) {
  player_damage_controller& d = build(1);
  // The sum is exactly 100, which shows that the limit itself kills. Each pause of 1.3 s outlasts
  // the 1.15 s window.
  for (float hit : {60.0f, 30.0f, 10.0f}) {
    d.make_damage(hit);
    seconds(1.3f);
  }
  EXPECT_TRUE(d.is_player_dead);
  EXPECT_EQ(hud_->count("player_dead"), 1);
  EXPECT_EQ(camera_heard_->count("play_player_killed_sound"), 1);
  EXPECT_EQ(hud_->last_health(), "health_changes(100)");
  // Heavy hits pass an open window and small ones pass after it ends, so one of each shows that
  // death blocks both ways in.
  d.make_damage(40.0f);
  seconds(1.3f);
  d.make_damage(5.0f);
  EXPECT_FLOAT_EQ(d.overall_damage, 100.0f);
  EXPECT_EQ(hud_->count("player_dead"), 1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PlayerDamage, TheHudIsToldTheWholePartOfTheTotal) {
  player_damage_controller& d = build(1);
  EXPECT_EQ(hud_->last_health(), "health_changes(0)") << "at the start";
  d.make_damage(7.9f);
  // 7.9 is cut to 7, not rounded to 8, and the message goes out within the call, before another
  // frame.
  EXPECT_EQ(hud_->last_health(), "health_changes(7)");
}

TEST_F(PlayerDamage, TheMedicKitClearsTheAccountButNotTheWindow) {
  player_damage_controller& d = build(1);
  d.make_damage(40.0f);
  seconds(1.3f);
  // Brings the total to 70 and opens a fresh window, which is the one still running when the kit
  // sets the total to 0. The 5 that follows is therefore ignored.
  d.make_damage(30.0f);
  d.owner().send_message("use_medic_kit");
  EXPECT_FLOAT_EQ(d.overall_damage, 0.0f);
  EXPECT_EQ(hud_->last_health(), "health_changes(0)");
  EXPECT_FALSE(d.can_damage) << "the running window goes on";
  d.make_damage(5.0f);
  EXPECT_FLOAT_EQ(d.overall_damage, 0.0f);
}

TEST_F(PlayerDamage, HitsArriveAsMessagesWholeNumbersIncluded) {
  player_damage_controller& d = build(1);
  // An int reaches a handler that the direct calls give a float; the total of 7 and the empty
  // error list show that it was converted.
  d.owner().send_message("make_damage", 7);  // a rocket's splash
  EXPECT_FLOAT_EQ(d.overall_damage, 7.0f);
  seconds(1.3f);
  d.owner().send_message("make_damage", 2.5f);
  EXPECT_FLOAT_EQ(d.overall_damage, 9.5f);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PlayerDamage, TheBirdsAttackKillsAFewBreathsLater) {
  player_damage_controller& d = build(1);
  // Opens a window first, so the delayed kill has to work without regard to it. Only 0.1 s
  // separates the two checks: 1.4 s is before the blow at 1.45 s, 1.5 s after it.
  d.make_damage(3.0f);
  d.owner().send_message("kill_the_player");
  EXPECT_TRUE(scratches_->active_self());
  EXPECT_FALSE(panel_->active_self());
  seconds(1.4f);
  EXPECT_FALSE(d.is_player_dead) << "1.45 s pass before the blow";
  seconds(0.1f);
  EXPECT_TRUE(d.is_player_dead);
  EXPECT_EQ(hud_->count("player_dead"), 1);
}

TEST_F(PlayerDamage, EachHitShowsTheOverlayFadingAndShakesTheCamera) {
  player_damage_controller& d = build(1);
  EXPECT_FALSE(overlay_->enabled()) << "hidden until the first hit";
  d.make_damage(5.0f);
  EXPECT_TRUE(overlay_->enabled());
  EXPECT_TRUE(shake_->enabled());
  frames(1);
  EXPECT_NEAR(overlay_->colour.a, 0.95f, 1e-4f);
  // The fade is by a factor, not a fixed step: 0.95 per frame over 21 frames leaves about 0.34,
  // while taking off 0.05 each time would already have reached zero.
  frames(20);
  EXPECT_LT(overlay_->colour.a, 0.4f);
  EXPECT_GT(overlay_->colour.a, 0.3f);
  // Paused, the red goes at once.
  e().set_time_scale(0.0f);
  frames(1);
  EXPECT_FLOAT_EQ(overlay_->colour.a, 0.0f);
  e().set_time_scale(1.0f);
  // With the 21 frames already played this passes the 1.15 s window. Alpha is back at 1 while the
  // overlay is hidden, so the next hit starts from full red.
  seconds(1.2f);
  EXPECT_TRUE(d.can_damage);
  EXPECT_FALSE(overlay_->enabled()) << "the window's end hides it";
  EXPECT_FLOAT_EQ(overlay_->colour.a, 1.0f);
  EXPECT_FLOAT_EQ(overlay_->colour.r, 0.8f);
  EXPECT_FLOAT_EQ(overlay_->colour.g, 0.1f);
}

TEST_F(PlayerDamage, WithoutHudOrOverlayTheDamageStillCounts) {
  // hud_ and overlay_ stay null in this test and must not be dereferenced. The total goes past the
  // limit, 60 + 50 = 110, and death still follows with nobody to tell on the HUD side.
  player_damage_controller& d = build(1, false, false);
  d.make_damage(60.0f);
  seconds(1.3f);
  d.make_damage(50.0f);
  EXPECT_TRUE(d.is_player_dead);
  EXPECT_FALSE(shake_->enabled()) << "no overlay: the visual steps are skipped";
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace km_test
