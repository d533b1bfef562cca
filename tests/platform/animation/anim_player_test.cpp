// The legacy animation player as scripts of frames of 1/60 s: cross-fade ends, events per loop
// and per jump, normalised-time thresholds, clocks, restarts of a stopped clip, sampling while
// paused, and the errors bad content gives.
#include <cmath>
#include <string>
#include <vector>

#include "anim_test_support.h"

namespace km_test {
namespace {

using km::animation_player;
using km::clip_wrap;

// Fixture for the player tests. A test builds a figure, hangs a player on it through player_on,
// steps frames, and reads the resulting pose back from the arm, which is the node slide() animates
// by default.
class AnimPlayer : public anim_test {
 protected:
  // Automatic play is switched off before any frame runs, so a clip starts only when the test asks
  // and its start frame is known.
  animation_player& player_on(km::game_object& o, std::vector<km::asset_ref<km::animation_clip>> clips) {
    auto* p = o.add_component<animation_player>();
    p->play_automatically = false;
    p->clips = std::move(clips);
    return *p;
  }
  // Works only on objects built by figure(): the path is looked up from the root, and the result
  // is used without a null check.
  static float arm_x(km::game_object& fig) { return fig.tf().find("Hips/Spine/Arm")->local_position().x; }
};

struct fade_case {
  const char* name;
  float fade;
  int frames_to_full;  // frames after the one the fade was asked in
};

// Each case fades from a moving looped clip to one that holds still, and checks weight and pose on
// every frame of the fade.
class AnimPlayerCrossFade : public AnimPlayer, public ::testing::WithParamInterface<fade_case> {};

TEST_P(AnimPlayerCrossFade, EndsOnItsFrameAndStopsTheOthers) {
  const fade_case& c = GetParam();
  km::game_object& fig = figure();
  // "aim" runs from 10 to 10, so it holds the arm at a constant 10, and its 2 s outlast the
  // longest fade. "walk" covers 1 unit in 1 s, so its x equals its time.
  auto& p = player_on(
      fig, {slide("walk", 1.0f, clip_wrap::loop), slide("aim", 2.0f, clip_wrap::once, "Hips/Spine/Arm", 10.0f, 10.0f)});
  p.play("walk");
  frames(10);
  p.cross_fade("aim", c.fade);  // as game code does during frame 11
  // frame() is the last finished frame, so the request first takes effect on the next one. That is
  // j = 0, still at weight 0.
  const std::uint64_t asked = frame() + 1;
  for (int j = 0; j <= c.frames_to_full; ++j) {
    frames(1);
    SCOPED_TRACE(fmt::format("frame {} ({} after the request)", frame(), j));
    const float w = p.state("aim").weight();
    if (j < c.frames_to_full) {
      EXPECT_TRUE(p.is_playing("walk"));
      // Weight grows linearly from the request: with a fade of 0.5 s, j = 15 gives 15/60/0.5 =
      // 0.5.
      EXPECT_NEAR(w, static_cast<float>(j) * frame_time / c.fade, 1e-3f);
      // The pose is the blend of both clips by weight.
      const float walk_x = std::fmod(p.state("walk").time(), 1.0f);
      EXPECT_NEAR(arm_x(fig), (1.0f - w) * walk_x + w * 10.0f, 1e-3f);
    } else {
      EXPECT_FALSE(p.is_playing("walk"));
      // Exact on purpose: the weight must be capped at 1. For the 0.01 s fade, one frame of 1/60 s
      // would otherwise give about 1.67.
      EXPECT_EQ(w, 1.0f);
      EXPECT_EQ(frame(), asked + static_cast<std::uint64_t>(c.frames_to_full));
      EXPECT_NEAR(arm_x(fig), 10.0f, 1e-5f);
    }
  }
}

// Frames to full weight are the fade times 60, rounded up: 0.5 s gives 30, 0.25 s gives 15, and
// 0.01 s is 0.6 of a frame and so gives 1.
INSTANTIATE_TEST_SUITE_P(Lengths, AnimPlayerCrossFade,
                         ::testing::Values(fade_case{"half_second", 0.5f, 30}, fade_case{"quarter", 0.25f, 15},
                                           fade_case{"bird_snap", 0.01f, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

struct event_case {
  const char* name;
  clip_wrap wrap;
  float length;
  // Pairs of clip time in seconds and the number passed to fire().
  std::vector<std::pair<float, int>> events;
  float dt;
  int frames;
  // What event_watcher records, as "fire(n)@frame", compared in order as well as content.
  std::vector<std::string> expected;
  bool playing_after;
};

class AnimPlayerEvents : public AnimPlayer, public ::testing::WithParamInterface<event_case> {};

TEST_P(AnimPlayerEvents, FireOnceEachTimeTheirTimeIsCrossed) {
  const event_case& c = GetParam();
  km::game_object& fig = figure();
  // The watcher sits on the same object as the player, because that is where the clip's messages
  // arrive.
  auto* watcher = fig.add_component<event_watcher>();
  auto& p = player_on(fig, {with_events(slide("clip", c.length, c.wrap), c.events)});
  p.play("clip");
  // Steps the engine directly, since frames() has a fixed step and some cases need a longer one.
  for (int i = 0; i < c.frames; ++i) e.frame(c.dt);
  EXPECT_EQ(watcher->seen, c.expected);
  EXPECT_EQ(p.is_playing("clip"), c.playing_after);
  // front() is evaluated only when the check fails, and then the list has at least one line.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// Frame 1 shows time 0 in each script. In jump_in_a_loop, frame 2 is at 0.333 s, past all three
// events; frame 3 reaches 0.667 s, which wraps to 0.267 s and so meets 0.1 and 0.2 again but not
// 0.3. In jump_past_the_end the same step is held at 0.4 s, so the event at the very end still
// fires before the clip stops. In ping_pong the turn comes on frame 31, so 0.25 s is met 15 frames
// before and after it.
INSTANTIATE_TEST_SUITE_P(
    Scripts, AnimPlayerEvents,
    ::testing::Values(
        // Started before frame 1: time 0 shows on frame 1, and 0.25 s is crossed 15 frames later.
        event_case{"once_per_loop",
                   clip_wrap::loop,
                   0.5f,
                   {{0.0f, 0}, {0.25f, 1}},
                   frame_time,
                   61,
                   {"fire(0)@1", "fire(1)@16", "fire(0)@31", "fire(1)@46", "fire(0)@61"},
                   true},
        // A third of a second per frame jumps over several events and, in a loop, over the wrap.
        event_case{"jump_in_a_loop",
                   clip_wrap::loop,
                   0.4f,
                   {{0.1f, 1}, {0.2f, 2}, {0.3f, 3}},
                   1.0f / 3.0f,
                   3,
                   {"fire(1)@2", "fire(2)@2", "fire(3)@2", "fire(1)@3", "fire(2)@3"},
                   true},
        event_case{"jump_past_the_end",
                   clip_wrap::once,
                   0.4f,
                   {{0.1f, 1}, {0.2f, 2}, {0.4f, 3}},
                   1.0f / 3.0f,
                   3,
                   {"fire(1)@2", "fire(2)@2", "fire(3)@3"},
                   false},
        // There and back: an event inside the clip is met going both ways.
        event_case{
            "ping_pong", clip_wrap::ping_pong, 0.5f, {{0.25f, 1}}, frame_time, 61, {"fire(1)@16", "fire(1)@46"}, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AnimPlayer, NormalisedTimeThresholdsAreCrossedOnTheExpectedFrames) {
  // The rifle's bolt: 1.2 s, cross-faded in over 0.5 s; the shell goes at 0.35, the bolt is done
  // at 0.9 of its length.
  km::game_object& fig = figure();
  auto& p = player_on(fig, {slide("Idle", 1.0f, clip_wrap::loop), slide("Bolt", 1.2f, clip_wrap::once)});
  p.play("Idle");
  frames(10);
  p.cross_fade("Bolt", 0.5f);
  // The frame on which "Bolt" first shows, at time 0; the counts below are measured from it.
  const std::uint64_t start = frame() + 1;
  // Zero means not seen yet. Each value is latched the first time its condition holds, because a
  // stopped state is rewound and its normalised time drops again.
  std::uint64_t shell = 0, done = 0, stopped = 0;
  while (frame() < start + 100) {
    frames(1);
    const float n = p.state("Bolt").normalized_time();
    if (!shell && n >= 0.35f) shell = frame();
    if (!done && n >= 0.9f) done = frame();
    if (!stopped && !p.is_playing("Bolt")) stopped = frame();
  }
  // 0.35 × 1.2 s = 25.2 frames of advance after the start frame, 0.9 × 1.2 s = 64.8, the end 72.
  EXPECT_EQ(shell - start, 26u);
  EXPECT_EQ(done - start, 65u);
  EXPECT_EQ(stopped - start, 72u);
  // "Idle" went out when the half-second fade ended, so nothing is left once "Bolt" stops.
  EXPECT_FALSE(p.is_playing());
}

struct clock_case {
  const char* name;
  bool unscaled;
  float time_scale;
  float speed;
  // The answer the visibility query gives for every object.
  bool visible;
  bool off_screen_flag;
  float expected_time;  // after 31 frames: the start frame and 30 of advance
};

class AnimPlayerClock : public AnimPlayer, public ::testing::WithParamInterface<clock_case> {};

TEST_P(AnimPlayerClock, AdvancesByItsOwnClock) {
  const clock_case& c = GetParam();
  // The query is installed before any frame runs; the case it refers to outlives the test body.
  anim_->set_visibility_query([&c](const km::game_object&) { return c.visible; });
  km::game_object& fig = figure();
  // Ten seconds long, so half a second of advance comes nowhere near the wrap.
  auto& p = player_on(fig, {slide("walk", 10.0f, clip_wrap::loop)});
  p.unscaled_time = c.unscaled;
  p.animate_when_off_screen = c.off_screen_flag;
  e.set_time_scale(c.time_scale);
  p.play("walk");
  p.state("walk").set_speed(c.speed);
  frames(31);
  EXPECT_NEAR(p.state("walk").time(), c.expected_time, 1e-4f);
}

// Expected time is 30 frames of 1/60 s, or 0.5 s, times the time scale and the speed: 0.2 gives
// 0.1 and 0.8 gives 0.4. The unscaled clock leaves the time scale out, and an unseen object stays
// at 0 unless its flag is set.
INSTANTIATE_TEST_SUITE_P(Clocks, AnimPlayerClock,
                         ::testing::Values(clock_case{"game_time", false, 1.0f, 1.0f, true, false, 0.5f},
                                           clock_case{"paused", false, 0.0f, 1.0f, true, false, 0.0f},
                                           clock_case{"slow_motion", false, 0.2f, 1.0f, true, false, 0.1f},
                                           clock_case{"real_time_through_a_pause", true, 0.0f, 1.0f, true, false, 0.5f},
                                           clock_case{"speed_0_8", false, 1.0f, 0.8f, true, false, 0.4f},
                                           clock_case{"off_screen_holds", false, 1.0f, 1.0f, false, false, 0.0f},
                                           clock_case{"off_screen_animating", false, 1.0f, 1.0f, false, true, 0.5f}),
                         [](const auto& i) { return std::string(i.param.name); });

// A shooter that starts its clip again whenever it has stopped, one bullet each time.
class restarting_shooter : public km::behaviour {
  KM_COMPONENT(restarting_shooter, km::behaviour)
 public:
  std::vector<std::uint64_t> shots;
  // Needs a player on the same object. The fade is shorter than a frame, so the restarted clip is
  // at full weight one frame later.
  void on_update() override {
    auto* p = owner().get_component<animation_player>();
    if (!p->is_playing("shoot")) {
      p->cross_fade("shoot", 0.01f);
      shots.push_back(km::eng().time().frame_count);
    }
  }
};

TEST_F(AnimPlayer, AClipRestartedWhenItStopsFiresOncePerLoop) {
  km::game_object& fig = figure();
  player_on(fig, {slide("shoot", 0.5f, clip_wrap::once)});
  auto* shooter = fig.add_component<restarting_shooter>();
  // Each round takes 31 frames: started on frame 1, the clip ends on frame 31 and is seen stopped
  // on frame 32. The fifth start falls on 1 + 4 × 31 = 125, the last frame run.
  frames(125);
  // 0.5 s is 30 frames of advance after the start frame; the stop is seen on the next frame.
  EXPECT_EQ(shooter->shots, (std::vector<std::uint64_t>{1, 32, 63, 94, 125}));
}

TEST_F(AnimPlayer, SampleShowsASetTimeWhileThePauseHoldsIt) {
  km::game_object& fig = figure();
  auto& p = player_on(fig, {slide("intro", 1.0f, clip_wrap::once)});
  e.set_time_scale(0.0f);
  p.play("intro");
  p.state("intro").set_time(0.25f);
  // Poses the figure at once, without a frame, so the check below sees the time just set.
  p.sample();
  EXPECT_NEAR(arm_x(fig), 0.25f, 1e-5f);
  frames(5);
  EXPECT_NEAR(arm_x(fig), 0.25f, 1e-5f);
  EXPECT_TRUE(p.is_playing("intro"));
  // Only the clip list is filled here, so the default length has to come from "intro"; setting a
  // state to its full length must show the end pose, x = 1.
  p.state("intro").set_time(p.default_clip_length());
  p.sample();
  EXPECT_NEAR(arm_x(fig), 1.0f, 1e-5f);
}

TEST_F(AnimPlayer, PlayKeepsAPlayingStateWhereItIsAndStopsTheOthers) {
  km::game_object& fig = figure();
  auto& p = player_on(fig, {slide("walk", 1.0f, clip_wrap::loop), slide("run", 1.0f, clip_wrap::loop)});
  p.play("walk");
  frames(13);
  EXPECT_TRUE(p.play("walk"));
  frames(1);
  // Fourteen frames have run, the first at time 0, so 13 are counted. A rewind by the second play
  // would have left the time at 0.
  EXPECT_NEAR(p.state("walk").time(), 13.0f * frame_time, 1e-5f) << "play must not rewind a playing state";
  p.play("run");
  // No frame has run since play("run"): the other state is stopped and rewound within the call.
  EXPECT_FALSE(p.is_playing("walk"));
  EXPECT_EQ(p.state("walk").time(), 0.0f) << "a stopped state is rewound";
  p.stop();
  EXPECT_FALSE(p.is_playing());
}

TEST_F(AnimPlayer, StatesByIndexFollowTheClipList) {
  km::game_object& fig = figure();
  auto& p = player_on(fig, {slide("run", 1.0f, clip_wrap::loop), slide("die", 1.0f, clip_wrap::once)});
  // The default clip is not in the list, so it gets a state of its own after the listed ones.
  p.clip = slide("idle", 1.0f, clip_wrap::loop);
  // Fatal on failure, because the lines below dereference the states by index.
  ASSERT_EQ(p.state_count(), 3u);
  EXPECT_EQ(p.state_at(0)->name(), "run");
  EXPECT_EQ(p.state_at(1)->name(), "die");
  EXPECT_EQ(p.state_at(2)->name(), "idle");
  EXPECT_EQ(p.state_at(3), nullptr);
  EXPECT_TRUE(p.play());
  EXPECT_TRUE(p.is_playing("idle")) << "play() plays the default clip";
}

TEST_F(AnimPlayer, PlaysAutomaticallyWhenItStarts) {
  km::game_object& fig = figure();
  // Added directly and not through player_on, which would turn off the automatic play under test.
  auto* p = fig.add_component<animation_player>();
  p->clip = slide("pulse", 1.0f, clip_wrap::loop, "", 1.0f, 2.0f);
  EXPECT_FALSE(p->is_playing());
  frames(31);
  EXPECT_TRUE(p->is_playing("pulse"));
  // Frame 31 is 0.5 s into a slide from 1 to 2, hence 1.5.
  EXPECT_NEAR(fig.tf().local_position().x, 1.5f, 1e-4f) << "a clip may animate the object itself (path \"\")";
}

// Two players share one clip with a missing bone and an unhandled event. Each fault must be
// reported once for the clip, not once per player or per loop.
TEST_F(AnimPlayer, BadContentGivesOneErrorNamingTheClip) {
  km::game_object& a = figure("A");
  km::game_object& b = figure("B");
  auto broken = std::make_shared<km::animation_clip>("wave", 1.0f, clip_wrap::loop);
  broken->set_curve("Hips/Spine/Arm", km::clip_channel::position_x, km::animation_curve::linear(0, 0, 1, 1));
  broken->set_curve("Hips/Tail", km::clip_channel::rotation_y, km::animation_curve::linear(0, 0, 1, 90));
  broken->add_event(0.5f, "nobody_handles_this");
  const km::asset_ref<km::animation_clip> clip(broken);
  auto& pa = player_on(a, {clip});
  auto& pb = player_on(b, {clip});
  pa.play("wave");
  pb.play("wave");
  // A name must match in full: "wav" does not find "wave".
  EXPECT_FALSE(pa.play("wav"));
  pa.state("wav").set_speed(3.0f);  // the stand-in takes it harmlessly
  // Brings the clip to 0.5 s, the time of its event, so the unhandled message is sent.
  frames(31);

  const auto lines = errors();
  ASSERT_EQ(lines.size(), 3u) << fmt::format("{}", fmt::join(lines, "\n"));
  // First although "wave" was played earlier: a missing bone is reported only once frames run. The
  // state("wav") call adds no second line.
  EXPECT_EQ(lines[0], "animation_player on \"A\" has no clip \"wav\" (it has: wave)");
  EXPECT_NE(lines[1].find("clip wave"), std::string::npos);
  EXPECT_NE(lines[1].find("no bone \"Hips/Tail\" under \"A\""), std::string::npos);
  EXPECT_NE(lines[2].find("clip wave"), std::string::npos);
  EXPECT_NE(lines[2].find("\"nobody_handles_this\""), std::string::npos);
  // The rest of the clip still plays.
  EXPECT_NEAR(arm_x(a), 0.5f, 1e-3f);
  EXPECT_NEAR(arm_x(b), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace km_test
