// The frame: the order of its steps, when behaviours start, physics steps and frame time.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

using km::frame_hook;

// Checks the engine's frame loop through a journal of text lines. Probes, hooks, routines and
// delayed calls each note their name when they run, and a test compares the journal, or the part
// of it picked by `only`, with an exact list. The later tests read the engine's clock instead:
// step count, delta times and total time after frames of a chosen length. Most numbers rest on a
// physics step of 0.02 s against frames of 1/60 s, so a frame may hold no step at all. Tests clear
// the journal after set-up where lines from creation would disturb the comparison.
km::routine note_after_fixed_step() {
  co_await km::wait_fixed_update{};
  note("routine fixed_update");
}
km::routine note_after_next_frame() {
  co_await km::next_frame{};
  note("routine next_frame");
}
km::routine note_after_seconds() {
  // Shorter than the 0.02 s frame the test runs, so the wait is over within that same frame.
  co_await km::wait_seconds{0.01f};
  note("routine wait_seconds");
}
km::routine note_at_end_of_frame() {
  co_await km::end_of_frame{};
  note("routine end_of_frame");
}

// Gives `invoke` a method to call by name; a delayed call finds it through the message registered
// in the fixture constructor.
class pinger : public km::behaviour {
  KM_COMPONENT(pinger, km::behaviour)
 public:
  void ping() { note("delayed ping"); }
};

class CoreFrame : public core_test {
 protected:
  CoreFrame() {
    // The fixture is constructed anew for each test, but a function-local static is initialised
    // once, so the message is registered a single time per process. The comma operator discards
    // the builder's result and yields true.
    static const bool registered = (km::type_builder<pinger>().message<&pinger::ping>("ping"), true);
    (void)registered;
  }

  void hook_note(frame_hook point, std::string text) {
    // The text is captured by value because the hook runs long after this call has returned.
    e.add_hook(point, [text] { note("hook " + text); });
  }
};

TEST_F(CoreFrame, OneFrameRunsEveryStepInOrder) {
  // Hooks too are added in the reverse of their frame order, so the journal can only match if the
  // hook point decides when they run.
  hook_note(frame_hook::end_of_frame, "end_of_frame");
  hook_note(frame_hook::render, "render");
  hook_note(frame_hook::animation, "animation");
  hook_note(frame_hook::physics_contacts, "physics_contacts");
  hook_note(frame_hook::physics_step, "physics_step");
  hook_note(frame_hook::input, "input");

  auto* stepper = e.create_object("stepper").add_component<life_probe>();
  stepper->log_frames = true;
  auto& doomed = e.create_object("doomed");
  doomed.add_component<life_probe>();

  // Everything is scheduled before the frame in the reverse of its frame order, so that a
  // loop that merely runs things in the order they were queued fails this test.
  auto* host = e.create_object("host").add_component<pinger>();
  host->start_routine(note_at_end_of_frame());
  // Due after 0.01 s like the timed routine, so both fall in this frame; the expected list puts
  // the routine first although the call was queued before it.
  host->invoke("ping", 0.01f);
  host->start_routine(note_after_seconds());
  host->start_routine(note_after_next_frame());
  host->start_routine(note_after_fixed_step());
  // Asked for before the frame begins, yet its lines must appear near the end, after the
  // end-of-frame routine and before the end_of_frame hook.
  e.destroy(doomed);
  journal().clear();

  e.frame(0.02f);  // one physics step exactly

  const std::vector<std::string> expected = {
      "hook input",           "stepper.on_start",      "stepper.on_fixed_update", "routine fixed_update",
      "hook physics_step",    "hook physics_contacts", "stepper.on_update",       "routine next_frame",
      "routine wait_seconds", "delayed ping",          "hook animation",          "stepper.on_late_update",
      "hook render",          "routine end_of_frame",  "doomed.on_disable",       "doomed.on_destroy",
      "hook end_of_frame",
  };
  EXPECT_EQ(journal(), expected);
}

TEST_F(CoreFrame, StartRunsOnceBeforeFirstUpdateInCreationOrder) {
  auto make = [&](const char* name) {
    auto* p = e.create_object(name).add_component<life_probe>();
    p->log_frames = true;
    return p;
  };
  life_probe* a = make("a");
  life_probe* b = make("b");
  make("c");
  // Spawned mid-frame: from a's start, b's update and c's late update. None may start or
  // update in the frame that made it.
  auto spawn = [&](const char* name) {
    auto* p = e.create_object(name).add_component<life_probe>();
    p->log_frames = true;
  };
  // b's update runs in every frame, so without its flag it would make a new object each time and
  // the lists below would not match.
  bool spawned_a = false, spawned_b = false;
  a->act = [&](life_probe&, std::string_view step) {
    if (step == "on_start" && !spawned_a) spawned_a = true, spawn("from_start");
  };
  b->act = [&](life_probe&, std::string_view step) {
    if (step == "on_update" && !spawned_b) spawned_b = true, spawn("from_update");
  };
  journal().clear();

  struct step {
    std::vector<std::string> expected;  // start and update lines of this frame
  };
  // Both spawned objects start in frame 2, before any update of that frame, and take their updates
  // after a, b and c, in the order they were made.
  const std::vector<step> script = {
      {{"a.on_start", "b.on_start", "c.on_start", "a.on_update", "b.on_update", "c.on_update"}},
      {{"from_start.on_start", "from_update.on_start", "a.on_update", "b.on_update", "c.on_update",
        "from_start.on_update", "from_update.on_update"}},
      {{"a.on_update", "b.on_update", "c.on_update", "from_start.on_update", "from_update.on_update"}},
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    journal().clear();
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(only({"on_start", "on_update"}), script[i].expected) << "frame " << i + 1;
  }
}

TEST_F(CoreFrame, DisabledBehaviourStartsOnlyOnceEnabled) {
  auto* p = e.create_object("late").add_component<life_probe>();
  p->log_frames = true;
  // Disabled before any frame has run, so the start is still owed and must wait through the three
  // frames.
  p->set_enabled(false);
  frames(3);
  EXPECT_TRUE(only({"on_start", "on_update"}).empty());
  EXPECT_FALSE(p->started());

  p->set_enabled(true);
  frames(2);
  // The start comes once, in the first frame after enabling and before that frame's update; the
  // second frame adds only an update.
  EXPECT_EQ(only({"on_start", "on_update"}),
            (std::vector<std::string>{"late.on_start", "late.on_update", "late.on_update"}));
}

TEST_F(CoreFrame, FixedStepsFollowAccumulatedScaledTime) {
  // 1/60 s frames against 0.02 s steps: after k frames, floor(5k/6) steps in all.
  for (int k = 1; k <= 120; ++k) {
    e.frame(1.0f / 60.0f);
    // Integer division does the floor: k = 1 gives 0 steps, k = 2 gives 1, and k = 6 gives 5.
    // Every sixth frame lands exactly on a step boundary (0.1 s is five steps), so rounding drift
    // in the accumulated time would show up as a missing step.
    ASSERT_EQ(e.time().fixed_step_count, static_cast<std::uint64_t>(5 * k / 6)) << "after frame " << k;
  }
}

TEST_F(CoreFrame, TimeScaleZeroRunsNoPhysicsStep) {
  auto* p = e.create_object("body").add_component<life_probe>();
  p->log_frames = true;
  e.set_time_scale(0.0f);
  frames(30);
  EXPECT_EQ(e.time().fixed_step_count, 0u);
  EXPECT_TRUE(only({"on_fixed_update"}).empty());
  // Updates go on while game time stands still, and frame_count still rises; only physics steps
  // and the clock stop.
  EXPECT_EQ(only({"on_update"}).size(), 30u);
  EXPECT_EQ(e.time().time, 0.0);
  EXPECT_EQ(e.time().frame_count, 30u);
}

TEST_F(CoreFrame, DeltaTimeInsidePhysicsStepIsTheFixedStep) {
  auto* p = e.create_object("body").add_component<life_probe>();
  p->log_frames = true;
  std::vector<float> fixed_deltas, frame_deltas;
  // The same field is read at two points of the frame: it must hold the fixed step inside
  // on_fixed_update and be back at the frame's own delta by on_update.
  p->act = [&](life_probe&, std::string_view step) {
    if (step == "on_fixed_update") fixed_deltas.push_back(e.time().delta_time);
    if (step == "on_update") frame_deltas.push_back(e.time().delta_time);
  };
  e.set_time_scale(0.5f);
  // The first frame's 0.025 s already covers one 0.02 s step, so there is a physics delta to
  // check.
  frames(4, 0.05f);  // 0.025 s of game time a frame
  ASSERT_FALSE(fixed_deltas.empty());
  for (float d : fixed_deltas) EXPECT_FLOAT_EQ(d, 0.02f);
  for (float d : frame_deltas) EXPECT_FLOAT_EQ(d, 0.025f);
}

TEST_F(CoreFrame, FrameTimeIsCappedBeforeTheTimeScale) {
  struct row {
    const char* name;
    float scale;
    float unscaled;
    float delta;  // expected delta_time
    float unscaled_delta;
  };
  // The capped rows tell the two orders apart. With scale 0.5 and a 2 s frame, capping first gives
  // 1/3 * 0.5 = 1/6, while scaling first would give 1 s, capped to 1/3.
  const row rows[] = {
      {"short frame", 1.0f, 0.01f, 0.01f, 0.01f},
      {"slow motion", 0.2f, 0.05f, 0.01f, 0.05f},
      {"long frame capped", 1.0f, 2.0f, 1.0f / 3.0f, 1.0f / 3.0f},
      {"long slow frame capped, then scaled", 0.5f, 2.0f, 1.0f / 6.0f, 1.0f / 3.0f},
      {"long fast frame capped, then scaled", 2.0f, 1.0f, 2.0f / 3.0f, 1.0f / 3.0f},
  };
  for (const row& r : rows) {
    // A new engine for each row starts its clock at zero, so total time after one frame equals
    // that frame's delta.
    km::engine fresh;
    fresh.set_time_scale(r.scale);
    fresh.frame(r.unscaled);
    EXPECT_FLOAT_EQ(fresh.time().delta_time, r.delta) << r.name;
    EXPECT_FLOAT_EQ(fresh.time().unscaled_delta_time, r.unscaled_delta) << r.name;
    EXPECT_FLOAT_EQ(static_cast<float>(fresh.time().time), r.delta) << r.name;
    // Real time since start is the wall clock: the cap does not apply to it.
    EXPECT_FLOAT_EQ(static_cast<float>(fresh.time().real_time_since_startup), r.unscaled) << r.name;
  }
}

TEST_F(CoreFrame, LongFrameRunsAtMostTheStepBudgetAndDropsTheBacklog) {
  e.frame(2.0f);  // capped to 1/3 s: 16 steps due, 8 allowed
  EXPECT_EQ(e.time().fixed_step_count, 8u);
  e.frame(1.0f / 60.0f);  // a dropped backlog does not spill into the next frame
  // The dropped backlog includes the part of a step left over. 1/3 s is 16 steps and about 0.0133
  // s; had that been kept, adding 1/60 s would give 0.03 s and a step here.
  EXPECT_EQ(e.time().fixed_step_count, 8u);
  e.frame(1.0f / 60.0f);
  // Two short frames make about 0.033 s, enough for one step, so physics carries on normally after
  // the drop.
  EXPECT_EQ(e.time().fixed_step_count, 9u);
}

TEST_F(CoreFrame, BadFrameTimeAndTimeScaleAreRefused) {
  e.frame(-1.0f);
  e.frame(std::nanf(""));
  EXPECT_EQ(e.time().time, 0.0);
  // A refused frame time still counts as a frame but moves the clock by nothing.
  EXPECT_EQ(e.time().frame_count, 2u);
  e.set_time_scale(-0.5f);
  e.set_time_scale(std::nanf(""));
  e.set_time_scale(500.0f);
  // Bad scales are rejected, not clamped: even 500 leaves the scale at its former 1.0.
  EXPECT_EQ(e.time().time_scale, 1.0f);
  // One error for each refused value: two frame times and three time scales.
  EXPECT_EQ(log_.errors().size(), 5u);
}

}  // namespace
}  // namespace km_test
