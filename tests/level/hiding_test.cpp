// Stepping behind the waypoint's cover and out again: the hide button, the held hide key with
// and without autoHide, a cover destroyed meanwhile, a far cover, and leaving the waypoint.
#include "rail_rig.h"

namespace km_test {
namespace {

using Tavix::TVXGameController;

// Pressing and releasing the key are separate acts, so a row can end with the key still held. The
// last act deactivates the cover object and does not delete it.
enum class act { hold_key, release_key, click, cover_off };

struct hide_case {
  const char* name;
  bool auto_hide;
  std::vector<act> acts;  // each followed by 0.6 s
  bool want_hidden;
  bool want_button;  // "ButtonHide" shown
};

class hide_test : public rail_rig, public ::testing::WithParamInterface<hide_case> {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it, and skips the wait
  // below.
  void run(act a) {
    switch (a) {
      case act::hold_key:
        key("left shift", true);
        break;
      case act::release_key:
        key("left shift", false);
        break;
      case act::click:
        ASSERT_TRUE(hide_button_->press());
        break;
      case act::cover_off:
        cover_->set_active(false);
        break;
    }
    // Longer than the half second a step in or out may take, so each act has finished before the
    // next begins.
    seconds(0.6f);
  }
};

TEST_P(hide_test, the_player_ends_in_cover_or_on_the_waypoint) {
  const hide_case& c = GetParam();
  rig_options o;
  o.cover = true;
  o.auto_hide = c.auto_hide;
  build(o);
  EXPECT_TRUE(hide_->active_self()) << "offered on arrival";
  // With autoHide the player starts stepping into cover on arrival; this lets him get there before
  // the first act.
  seconds(0.6f);
  for (act a : c.acts) run(a);
  const km::transform& at = c.want_hidden ? cover_->tf() : w1_->tf();
  EXPECT_EQ(player_->hidingObject.get() != nullptr, c.want_hidden);
  // Compared without a tolerance: at the end of the move he is set on the target, with no
  // remainder left from the gradual approach.
  EXPECT_EQ(player_->tf().position(), at.position()) << "placed exactly";
  EXPECT_TRUE(km::same_rotation(player_->tf().rotation(), at.rotation()));
  EXPECT_EQ(hide_->active_self(), c.want_button);
  if (c.want_button) {
    // The button is flipped upside down while he is hidden and upright while he is out.
    EXPECT_EQ(hide_->tf().local_scale(), km::vec3(1.0f, c.want_hidden ? -1.0f : 1.0f, 1.0f));
  }
}

// autoHide reverses the key. With it the resting place is the cover and holding the key leans out;
// without it the resting place is the waypoint and holding the key hides. A click switches sides
// in both settings, so two clicks lead back to the start. With the cover gone, both the hiding and
// the button end.
INSTANTIATE_TEST_SUITE_P(
    inputs, hide_test,
    ::testing::Values(
        hide_case{"auto_hide_steps_into_cover_on_arrival", true, {}, true, true},
        hide_case{"auto_hide_held_key_leans_out", true, {act::hold_key}, false, true},
        hide_case{"auto_hide_released_key_steps_back_in", true, {act::hold_key, act::release_key}, true, true},
        hide_case{"auto_hide_button_steps_out", true, {act::click}, false, true},
        hide_case{"auto_hide_button_twice_steps_back_in", true, {act::click, act::click}, true, true},
        hide_case{"open_on_arrival_without_auto_hide", false, {}, false, true},
        hide_case{"held_key_stays_in_cover", false, {act::hold_key}, true, true},
        hide_case{"released_key_steps_out", false, {act::hold_key, act::release_key}, false, true},
        hide_case{"button_steps_in", false, {act::click}, true, true},
        hide_case{"button_twice_steps_out", false, {act::click, act::click}, false, true},
        hide_case{"cover_destroyed_while_hiding_sends_him_out_and_takes_the_button",
                  false,
                  {act::click, act::cover_off},
                  false,
                  false},
        hide_case{"held_key_without_cover_does_nothing", false, {act::cover_off, act::hold_key}, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(rail_rig, a_cover_out_of_reach_is_still_reached_exactly_when_the_half_second_runs_out) {
  rig_options o;
  o.cover = true;
  // Two thirds of the gap remain after each frame, and (2/3) to the 30th is about 0.000005, so of
  // a million units some 5 are still left when the time is up. Only the final placement can close
  // that.
  o.cover_offset = km::vec3(1e6f, 0.0f, 0.0f);  // a third of the way a frame falls short in 30 frames
  build(o);
  ASSERT_TRUE(hide_button_->press());
  // Just short of the half second; the 0.1 s further down carries the move past it.
  seconds(0.45f);
  EXPECT_FALSE(player_->hidingObject);
  EXPECT_GT(km::distance(player_->tf().position(), cover_->tf().position()), 0.5f);
  seconds(0.1f);
  EXPECT_TRUE(player_->hidingObject);
  EXPECT_EQ(player_->tf().position(), cover_->tf().position());
}

TEST_F(rail_rig, the_approach_swings_the_position_round_the_world_origin) {
  rig_options o;
  o.cover = true;
  o.cover_offset = km::vec3(6.0f, 0.0f, 0.0f);
  build(o);
  // Waypoint and player are moved together before the press, so the step starts from (0, 0, 6). A
  // straight step a third of the way to (6, 0, 0) would reach (2, 0, 4), only about 4.5 units from
  // the origin.
  controller_->currentWaypoint->tf().set_position(km::vec3(0, 0, 6));
  player_->tf().set_position(km::vec3(0, 0, 6));
  ASSERT_TRUE(hide_button_->press());
  frames(1);
  // Both ends lie 6 units from the origin: the path is an arc at that distance, not a chord.
  EXPECT_NEAR(km::magnitude(player_->tf().position()), 6.0f, 1e-3f);
  // Standing still would also keep the distance of 6, so this shows that he has moved.
  EXPECT_GT(player_->tf().position().x, 0.1f);
}

TEST_F(rail_rig, a_destroyed_cover_restarts_the_step_out_every_frame_while_the_player_stands_there) {
  rig_options o;
  o.cover = true;
  build(o);
  auto* clips = player_->owner().add_component<km::animation_player>();
  controller_->playerAnimation = km::ref<km::animation_player>(clips);
  km::content::error_list errors;
  // The step out plays this clip, which makes its play time a sign of when the step last began.
  w1_->endAnimation = session_->content()->load_as<km::animation_clip>("clips/ui/pulse.json", errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_TRUE(hide_button_->press());
  seconds(0.6f);
  ASSERT_TRUE(player_->hidingObject);
  cover_->set_active(false);
  frames(1);
  EXPECT_TRUE(clips->is_playing(w1_->endAnimation->name()));
  // A clip left running would pass 0.02 s within these frames; staying below it in each one means
  // it was started anew each time.
  for (int i = 0; i < 5; ++i) {
    frames(1);
    EXPECT_LT(clips->state(w1_->endAnimation->name()).time(), 0.02f) << "played again from its start";
  }
  // The restarts do not hold him there: he still gets out, and the button goes with the cover.
  seconds(0.6f);
  EXPECT_FALSE(player_->hidingObject);
  EXPECT_FALSE(hide_->active_self());
}

TEST_F(rail_rig, leaving_the_waypoint_while_hidden_steps_out_alongside_the_departure) {
  rig_options o;
  o.cover = true;
  // Longer than the half-second step, so he can be back on the waypoint before the departure moves
  // him.
  o.move_delay = 1.0f;
  TVXGameController& gc = build(o);
  ASSERT_TRUE(hide_button_->press());
  seconds(0.6f);
  ASSERT_TRUE(player_->hidingObject);
  // Taking away the waypoint's enemy is what sets the departure off, while he is still in cover.
  gc.RemoveElementFromArray(w1_->enemies[0].get(), false);
  frames(1);
  EXPECT_TRUE(gc.playerMoving);
  EXPECT_FALSE(hide_->active_self()) << "the departure takes the button";
  seconds(0.6f);
  // Out of cover on the waypoint before the departure's delay ran out.
  EXPECT_FALSE(player_->hidingObject);
  EXPECT_EQ(player_->tf().position(), w1_->tf().position());
  EXPECT_FALSE(hide_->active_self());
  // Enough for the rest of the one-second delay and the way to the second waypoint.
  seconds(2.0f);
  EXPECT_EQ(gc.currentWaypoint.get(), w2_);
}

TEST_F(rail_rig, a_hidden_player_does_not_follow_the_free_look) {
  rig_options o;
  o.cover = true;
  build(o);
  ASSERT_TRUE(hide_button_->press());
  seconds(0.6f);
  ASSERT_TRUE(player_->hidingObject);
  // With the turn towards enemies switched off and a free-look range set, the pointer would be
  // what turns him, if anything did. His rotation must stay that of the cover.
  w1_->lookAtEnemies = false;
  w1_->freeLook = 10.0f;
  down(1, {1280, 360});
  frames(2);
  EXPECT_TRUE(km::same_rotation(player_->tf().rotation(), cover_->tf().rotation()));
}

}  // namespace
}  // namespace km_test
