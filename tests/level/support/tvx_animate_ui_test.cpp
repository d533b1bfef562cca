/*
 * Checks that a panel's intro clip is advanced by real time, so it plays even at time scale 0, and
 * then rests on its last pose. Each test builds a panel whose animation player won't start by
 * itself, lets frames pass and reads the clip's progress from the object's height. Playback starts
 * either on enabling or through PlayAnimation, which also rewinds.
 */
#include "level/support/tvx_animate_ui.h"

#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXAnimateUI;

// The intro clip moves its object from 0 up to 10 over 1 s.
class animate_ui_test : public support_test {
 protected:
  // The object is activated last, because playOnEnabled and the clip must be in place when the
  // component is enabled.
  TVXAnimateUI& pause_panel(bool play_on_enabled) {
    km::game_object& o = e().create_object_inactive("PausePanel", &e().active_scene());
    km::engine::set_active_quietly(o, true);
    auto* player = o.add_component<km::animation_player>();
    player->clip = load<km::animation_clip>("clips/intro.json");
    player->play_automatically = false;
    auto* a = o.add_component<TVXAnimateUI>();
    a->introAnimation = player->clip;
    a->playOnEnabled = play_on_enabled;
    e().activate_built(o);
    return *a;
  }
  static float height(const TVXAnimateUI& a) { return a.tf().local_position().y; }
};

TEST_F(animate_ui_test, the_intro_plays_in_real_time_while_the_game_is_paused_and_ends_on_its_last_pose) {
  e().set_time_scale(0.0f);
  TVXAnimateUI& a = pause_panel(true);
  EXPECT_TRUE(a.isAnimating);
  EXPECT_EQ(a.animationObject.get(), a.owner().get_component<km::animation_player>());
  seconds(0.5f);
  EXPECT_NEAR(a.animationTime, 0.5f, 1.5f / 60.0f);
  // The pose trails the clock by one frame: at animationTime 0.5 the height is 10 * (0.5 -
  // 0.0167), about 4.83.
  EXPECT_NEAR(height(a), 10.0f * (a.animationTime - a.deltaTime), 0.01f) << "the pose of the time reached";
  EXPECT_NEAR(a.deltaTime, 1.0f / 60.0f, 1e-4f);
  seconds(0.6f);
  EXPECT_FALSE(a.isAnimating);
  EXPECT_NEAR(height(a), 10.0f, 1e-4f);
  const float end = a.animationTime;
  seconds(0.5f);
  EXPECT_EQ(a.animationTime, end) << "it stops at the clip's end";
  EXPECT_NEAR(height(a), 10.0f, 1e-4f);
}

TEST_F(animate_ui_test, without_play_on_enabled_it_plays_when_asked_and_again_from_the_start) {
  e().set_time_scale(0.0f);
  TVXAnimateUI& a = pause_panel(false);
  seconds(0.3f);
  EXPECT_FALSE(a.isAnimating);
  EXPECT_EQ(height(a), 0.0f);
  a.PlayAnimation();
  seconds(2.0f);
  EXPECT_NEAR(height(a), 10.0f, 1e-4f);
  a.PlayAnimation();
  EXPECT_EQ(a.animationTime, 0.0f);
  seconds(0.25f);
  // A quarter second from the start gives about 2.5 units; without the rewind it would still be
  // near 10.
  EXPECT_LT(height(a), 3.0f) << "from the start again";
}

}  // namespace
}  // namespace km_test
