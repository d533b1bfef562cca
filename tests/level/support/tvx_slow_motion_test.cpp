#include "level/support/tvx_slow_motion.h"

#include <cmath>

#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXSlowMotion;

class slow_motion_test : public support_test {
 protected:
  float scale() const { return session_->eng().time().time_scale; }
  // Runs frames until the time scale is within 0.001 of `value`; the real seconds that took.
  double until_scale(float value, float limit_seconds) {
    const double from = real_now();
    for (int f = 0; f < static_cast<int>(limit_seconds * 60.0f) && std::fabs(scale() - value) > 0.001f; ++f) frames(1);
    return real_now() - from;
  }
};

TEST_F(slow_motion_test, at_the_defaults_it_eases_to_half_speed_holds_two_real_seconds_and_eases_back) {
  frames(1);
  auto* slow = object("Slow").add_component<TVXSlowMotion>();  // plays when enabled
  EXPECT_LT(scale(), 1.0f) << "the first easing step is taken at once";
  const double eased_in = until_scale(0.5f, 2.0f);
  EXPECT_LT(eased_in, 0.5) << "well under a second of real time";
  // Held at exactly 0.5 for 2 s of real time, then back toward 1.
  seconds(1.9f);
  EXPECT_FLOAT_EQ(scale(), 0.5f);
  seconds(0.2f);
  EXPECT_GT(scale(), 0.5f);
  const double eased_out = until_scale(1.0f, 3.0f);
  EXPECT_LT(eased_out, 1.5);
  EXPECT_TRUE(slow->enabled());
}

TEST_F(slow_motion_test, after_its_hold_any_other_change_of_the_time_scale_is_pulled_back_toward_one) {
  object("Slow").add_component<TVXSlowMotion>();
  seconds(3.0f);
  until_scale(1.0f, 3.0f);
  e().set_time_scale(0.2f);  // a kill cam's slow motion
  frames(10);                // each step waits a frame's length of game time: five frames at 0.2
  const float first = scale();
  EXPECT_GT(first, 0.2f);
  seconds(1.0f);
  EXPECT_GT(scale(), first);
  EXPECT_NEAR(scale(), 1.0f, 0.01f);
}

TEST_F(slow_motion_test, a_pause_holds_the_easing_and_switching_it_off_ends_it_at_full_speed) {
  auto* slow = object("Slow").add_component<TVXSlowMotion>();
  frames(2);
  e().set_time_scale(0.0f);  // paused while easing in: its waits are in game time
  seconds(2.0f);
  EXPECT_EQ(scale(), 0.0f);
  e().set_time_scale(0.8f);
  frames(3);
  EXPECT_LT(scale(), 0.8f) << "eases on once the game runs";
  slow->set_enabled(false);
  EXPECT_EQ(scale(), 1.0f);
  seconds(1.0f);
  EXPECT_EQ(scale(), 1.0f) << "nothing eases a switched-off effect";
  slow->set_enabled(true);
  frames(1);
  EXPECT_LT(scale(), 1.0f) << "enabled again, it plays again";
}

TEST_F(slow_motion_test, without_play_on_enabled_it_waits_to_be_started) {
  km::game_object& o = e().create_object_inactive("Slow", &e().active_scene());
  km::engine::set_active_quietly(o, true);
  auto* slow = o.add_component<TVXSlowMotion>();
  slow->playOnEnabled = false;
  slow->targetSpeed = 0.25f;
  e().activate_built(o);
  seconds(1.0f);
  EXPECT_EQ(scale(), 1.0f);
  slow->StartSlowMotion();
  EXPECT_NEAR(until_scale(0.25f, 2.0f), 0.5, 0.5);
  EXPECT_FLOAT_EQ(scale(), 0.25f);
}

}  // namespace
}  // namespace km_test
