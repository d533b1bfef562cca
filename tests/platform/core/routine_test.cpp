// Routines: each kind of wait as a script of frames, stopping, ownership, nesting and scale.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

using lines = std::vector<std::string>;
using km::wait_kind;

// Describes what a routine should wait for; the seconds matter only to the two timed kinds.
struct wait_plan {
  wait_kind kind;
  float seconds = 0.0f;
};

// Waits again and again, counting each resume.
km::routine repeat_wait(wait_plan w, int* resumes, const bool* gate) {
  // Never ends by itself except for the kind none. The counter and the gate are reached through
  // pointers into the test, which reads one and changes the other between frames.
  for (;;) {
    switch (w.kind) {
      case wait_kind::next_frame:
        co_await km::next_frame{};
        break;
      case wait_kind::game_seconds:
        co_await km::wait_seconds{w.seconds};
        break;
      case wait_kind::real_seconds:
        co_await km::wait_real_seconds{w.seconds};
        break;
      case wait_kind::fixed_update:
        co_await km::wait_fixed_update{};
        break;
      case wait_kind::end_of_frame:
        co_await km::end_of_frame{};
        break;
      case wait_kind::condition:
        // The condition reads the flag anew at every check, so the test opens and closes the gate
        // by plain assignment.
        co_await km::wait_until{[gate] { return *gate; }};
        break;
      case wait_kind::none:
        co_return;
    }
    // Reached only when a wait has completed, so the count excludes the first run up to the first
    // wait.
    ++*resumes;
  }
}

// One stretch of frames under fixed conditions. The expected resumes are a running total since the
// start and not the number for this stretch.
struct wait_step {
  float time_scale;
  bool gate;    // the condition's value during these frames
  int frames;   // of 1/60 s
  int resumes;  // expected resumes so far
};

// A kind of wait with its script, whose steps run one after another on the same routine.
struct wait_case {
  const char* name;
  wait_plan wait;
  std::vector<wait_step> script;
};

class CoreRoutineWait : public core_test, public ::testing::WithParamInterface<wait_case> {};

// Plays the script against one routine and compares the total after each step.
TEST_P(CoreRoutineWait, ResumesOnSchedule) {
  const wait_case& c = GetParam();
  bool gate = false;
  int resumes = 0;
  auto* host = e.create_object("host").add_component<life_probe>();
  host->start_routine(repeat_wait(c.wait, &resumes, &gate));
  EXPECT_EQ(resumes, 0) << "a routine runs only up to its first wait when started";
  int frame = 0;
  for (const wait_step& s : c.script) {
    // Scale and gate are set before the frames run, so they hold for the whole step.
    e.set_time_scale(s.time_scale);
    gate = s.gate;
    frames(s.frames);
    frame += s.frames;
    // Totals build on each other, so the test stops at the first wrong one.
    ASSERT_EQ(resumes, s.resumes) << "after frame " << frame;
  }
}

// A new timed wait counts from the moment of the resume: after resuming at 0.1 s, a wait of 0.09 s
// ends at 0.19 s, which is first passed on frame 12 and not on frame 11. Paused frames add nothing
// to game time: 3 frames, a pause of 200 and 2 more make 0.083 s, so one further frame is needed.
// For physics steps, frame 7 stands at 0.117 s, below the sixth step at 0.12 s, so it adds no
// resume.
INSTANTIATE_TEST_SUITE_P(
    CoreWaits, CoreRoutineWait,
    ::testing::Values(
        wait_case{
            "next_frame_every_frame", {wait_kind::next_frame}, {{1, false, 1, 1}, {1, false, 1, 2}, {1, false, 5, 7}}},
        wait_case{"next_frame_not_held_by_pause", {wait_kind::next_frame}, {{0, false, 3, 3}}},
        // 0.09 s: game time first reaches it on the 6th frame (0.1 s).
        wait_case{"game_seconds",
                  {wait_kind::game_seconds, 0.09f},
                  {{1, false, 5, 0}, {1, false, 1, 1}, {1, false, 5, 1}, {1, false, 1, 2}}},
        wait_case{"game_seconds_held_by_pause",
                  {wait_kind::game_seconds, 0.09f},
                  {{1, false, 3, 0}, {0, false, 200, 0}, {1, false, 2, 0}, {1, false, 1, 1}}},
        wait_case{
            "game_seconds_zero_waits_a_frame", {wait_kind::game_seconds, 0.0f}, {{1, false, 1, 1}, {1, false, 1, 2}}},
        wait_case{"real_seconds_not_held_by_pause",
                  {wait_kind::real_seconds, 0.09f},
                  {{0, false, 5, 0}, {0, false, 1, 1}, {0, false, 6, 2}}},
        // Physics steps at 1/60 s frames and 0.02 s steps fall in frames 2,3,4,5,6, 8,9,...
        wait_case{"fixed_update",
                  {wait_kind::fixed_update},
                  {{1, false, 1, 0}, {1, false, 1, 1}, {1, false, 4, 5}, {1, false, 1, 5}, {1, false, 1, 6}}},
        wait_case{"fixed_update_held_by_pause", {wait_kind::fixed_update}, {{0, false, 20, 0}, {1, false, 2, 1}}},
        wait_case{"end_of_frame", {wait_kind::end_of_frame}, {{1, false, 1, 1}, {0, false, 2, 3}}},
        wait_case{"condition_checked_each_frame",
                  {wait_kind::condition},
                  {{1, false, 4, 0}, {1, true, 1, 1}, {1, true, 2, 3}, {1, false, 3, 3}}},
        wait_case{"condition_not_held_by_pause", {wait_kind::condition}, {{0, true, 2, 2}}}),
    [](const ::testing::TestParamInfo<wait_case>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------

km::routine note_each_frame(std::string label) {
  // Waits before it writes, so starting the routine leaves no line and the number tells how often
  // it has been resumed. It runs until something stops it.
  for (int i = 1;; ++i) {
    co_await km::next_frame{};
    note(label + " " + std::to_string(i));
  }
}

// Two components on separate objects, so each test can show that stopping one leaves the other
// running.
class CoreRoutine : public core_test {
 protected:
  CoreRoutine() {
    a = e.create_object("a").add_component<life_probe>();
    b = e.create_object("b").add_component<life_probe>();
    // Creating the probes may leave lines of their own, which are dropped here so that the tests
    // see only what the routines wrote.
    journal().clear();
  }
  life_probe* a;
  life_probe* b;
};

// One call stops both routines that share the name, and a name nobody used is ignored. The same
// name on another component is left alone, and the remaining lines come in the order of starting.
TEST_F(CoreRoutine, StopByNameStopsOnlyThatComponentsRoutinesOfThatName) {
  a->start_routine("walk", note_each_frame("a walk"));
  a->start_routine("walk", note_each_frame("a walk again"));
  a->start_routine("run", note_each_frame("a run"));
  a->start_routine(note_each_frame("a unnamed"));
  b->start_routine("walk", note_each_frame("b walk"));
  a->stop_routine("walk");
  a->stop_routine("never_started");
  frames(1);
  EXPECT_EQ(journal(), (lines{"a run 1", "a unnamed 1", "b walk 1"}));
}

// The routine of b keeps its count through both stops, as its second line shows.
TEST_F(CoreRoutine, StopAllAndStopByIdStopOnlyTheirTargets) {
  const km::routine_id first = a->start_routine(note_each_frame("a first"));
  a->start_routine(note_each_frame("a second"));
  b->start_routine(note_each_frame("b"));
  ASSERT_TRUE(first);
  a->stop_routine(first);
  frames(1);
  EXPECT_EQ(journal(), (lines{"a second 1", "b 1"}));
  journal().clear();
  a->stop_all_routines();
  frames(1);
  // The journal was cleared but the routine was not restarted, hence the number 2.
  EXPECT_EQ(journal(), (lines{"b 2"}));
  EXPECT_EQ(e.running_routine_count(), 1u);
}

// Writes once on each side of a single wait, which separates what happens at the start from what
// happens at a resume.
km::routine note_then_wait(std::string label) {
  note(label + " ran");
  co_await km::next_frame{};
  note(label + " resumed");
}

// The missing "inactive ran" line shows that calling a routine function does not run its body;
// only a successful start does.
TEST_F(CoreRoutine, StartingOnAnInactiveObjectLogsAndRunsNothing) {
  a->owner().set_active(false);
  // Switching the object off makes the probe write to the journal, so it is cleared again before
  // the start.
  journal().clear();
  log_.reset();
  const km::routine_id id = a->start_routine("walk", note_then_wait("inactive"));
  // A refused start gives an id that tests false, whereas a started routine's id tests true.
  EXPECT_FALSE(id);
  frames(2);
  EXPECT_TRUE(journal().empty());
  const auto errors = log_.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot start routine walk"), std::string::npos) << errors[0];
  EXPECT_EQ(e.running_routine_count(), 0u);
}

// The first part runs inside start_routine, so its line is there before any frame. Once the last
// part has run, the routine is no longer counted.
TEST_F(CoreRoutine, StartRunsUpToTheFirstWaitAtOnce) {
  a->start_routine(note_then_wait("eager"));
  EXPECT_EQ(journal(), (lines{"eager ran"}));
  frames(1);
  EXPECT_EQ(journal(), (lines{"eager ran", "eager resumed"}));
  EXPECT_EQ(e.running_routine_count(), 0u);
}

// A routine defined on one component and started on another belongs to the one it was
// started on.
class patrol : public life_probe {
  KM_COMPONENT(patrol, life_probe)
 public:
  int legs = 0;
  // Counts in the component it is defined on, whichever component starts it, so that component has
  // to outlive the routine.
  km::routine march() {
    for (;;) {
      co_await km::next_frame{};
      ++legs;
    }
  }
};

// Switches off first the defining object and then the starting one; only the second stops the
// count.
TEST_F(CoreRoutine, RoutineOfAnotherComponentIsOwnedByTheStarter) {
  auto* definer = e.create_object("definer").add_component<patrol>();
  b->start_routine(definer->march());
  frames(1);
  ASSERT_EQ(definer->legs, 1);

  definer->owner().set_active(false);  // the defining component's object going away does not matter
  frames(1);
  EXPECT_EQ(definer->legs, 2);
  // Switched on again so that the starter's deactivation is the only possible reason for the stop
  // below.
  definer->owner().set_active(true);

  b->owner().set_active(false);  // the owner's does
  frames(2);
  EXPECT_EQ(definer->legs, 2);
}

// With zero frames to wait it never suspends, so it begins and ends within the same resume as its
// parent.
km::routine child_leg(std::string label, int frames_to_wait) {
  note(label + " begins");
  for (int i = 0; i < frames_to_wait; ++i) co_await km::next_frame{};
  note(label + " ends");
}

// Awaits one child that takes time and one that does not, with a note around each to show when
// control returns.
km::routine parent_route() {
  note("parent before");
  co_await child_leg("waiting child", 2);
  note("parent between");
  co_await child_leg("instant child", 0);
  note("parent after");
  co_await km::next_frame{};
  note("parent done");
}

// The first child needs two frames. On the second it ends, and in that same frame the parent goes
// on, runs the instant child and stops at its own wait.
TEST_F(CoreRoutine, AwaitedChildResumesTheParentWhenItEnds) {
  a->start_routine(parent_route());
  // Holds the frames to run next and the entire journal expected afterwards, not only the new
  // lines.
  struct step {
    int frames;
    lines expected;
  };
  const std::vector<step> script = {
      {0, {"parent before", "waiting child begins"}},
      {1, {"parent before", "waiting child begins"}},
      {1,
       {"parent before", "waiting child begins", "waiting child ends", "parent between", "instant child begins",
        "instant child ends", "parent after"}},
      {1,
       {"parent before", "waiting child begins", "waiting child ends", "parent between", "instant child begins",
        "instant child ends", "parent after", "parent done"}},
  };
  for (const step& s : script) {
    frames(s.frames);
    EXPECT_EQ(journal(), s.expected) << "at frame " << e.time().frame_count;
  }
  EXPECT_EQ(e.running_routine_count(), 0u);
}

// Only the parent was started under a name, yet the child it is waiting for must stop too;
// otherwise its end would be noted on the second frame.
TEST_F(CoreRoutine, StoppingDuringAChildStopsTheWholeChain) {
  a->start_routine("route", parent_route());
  frames(1);
  a->stop_routine("route");
  frames(3);
  EXPECT_EQ(journal(), (lines{"parent before", "waiting child begins"}));
}

// Stopping does not cut the running code short: the lines up to the next wait are still executed,
// and only the resume after it never comes.
km::routine stop_self(life_probe* self, bool by_name) {
  note("before stop");
  if (by_name)
    self->stop_routine("self");
  else
    self->stop_all_routines();
  note("runs on to the next wait");
  co_await km::next_frame{};
  note("after the wait");
}

// Covers both ways of stopping, by name on one component and all at once on the other.
TEST_F(CoreRoutine, RoutineThatStopsItselfEndsAtItsNextWait) {
  a->start_routine("self", stop_self(a, true));
  b->start_routine(stop_self(b, false));
  frames(2);
  EXPECT_EQ(journal(), (lines{"before stop", "runs on to the next wait", "before stop", "runs on to the next wait"}));
  EXPECT_EQ(e.running_routine_count(), 0u);
}

km::routine start_sibling(life_probe* self) {
  co_await km::next_frame{};
  note("starter resumed");
  self->start_routine(note_then_wait("sibling"));
  co_await km::next_frame{};
  note("starter done");
}

// The first part of the sibling runs inside the start call, but its resume waits for the next
// frame, where it comes after the routine that started it.
TEST_F(CoreRoutine, RoutineStartedFromARoutineWaitsItsOwnTurn) {
  a->start_routine(start_sibling(a));
  frames(1);
  EXPECT_EQ(journal(), (lines{"starter resumed", "sibling ran"}));
  frames(1);
  EXPECT_EQ(journal(), (lines{"starter resumed", "sibling ran", "starter done", "sibling resumed"}));
}

km::routine count_forever(int* count) {
  for (;;) {
    co_await km::next_frame{};
    ++*count;
  }
}

// Odd numbers go to a and even ones to b, 5000 each. Three frames give 30000 counts; with the
// routines of a stopped, one more frame adds 5000, making 35000.
TEST_F(CoreRoutine, TenThousandConcurrentRoutines) {
  constexpr int n = 10000;
  int count = 0;
  for (int i = 0; i < n; ++i) (i % 2 ? a : b)->start_routine(count_forever(&count));
  EXPECT_EQ(e.running_routine_count(), static_cast<std::size_t>(n));
  frames(3);
  EXPECT_EQ(count, 3 * n);
  a->stop_all_routines();
  frames(1);
  EXPECT_EQ(count, 3 * n + n / 2);
  EXPECT_EQ(e.running_routine_count(), static_cast<std::size_t>(n / 2));
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

class caller : public life_probe {
  KM_COMPONENT(caller, life_probe)
 public:
  // Writes the frame number, so the journal shows when a delayed call ran and not just that it
  // did.
  void ping() { note("ping at frame " + std::to_string(km::eng().time().frame_count)); }
  void pong() { note("pong at frame " + std::to_string(km::eng().time().frame_count)); }
  // Exists only to be refused, since a delayed call has no argument to hand over.
  void takes_int(int) {}
};

class CoreInvoke : public core_test {
 protected:
  CoreInvoke() {
    // Registered once per process, because the fixture is built again for every test. Delayed
    // calls find the method by these names.
    static const bool registered = (km::type_builder<caller>()
                                        .message<&caller::ping>("ping")
                                        .message<&caller::pong>("pong")
                                        .message<&caller::takes_int>("takes_int"),
                                    true);
    (void)registered;
    c = e.create_object("c").add_component<caller>();
    journal().clear();
  }
  // Frames are 1/60 s; the lines name the frames calls ran in.
  caller* c;
};

// The extra 20 frames show that the call does not repeat and that nothing remains pending after
// it.
TEST_F(CoreInvoke, OnceRunsWhenItsGameTimeComes) {
  c->invoke("ping", 0.09f);  // game time reaches 0.09 s on frame 6
  EXPECT_TRUE(c->is_invoking("ping"));
  EXPECT_TRUE(c->is_invoking());
  frames(5);
  EXPECT_TRUE(journal().empty());
  frames(20);
  EXPECT_EQ(journal(), (lines{"ping at frame 6"}));
  EXPECT_FALSE(c->is_invoking("ping"));
  EXPECT_FALSE(c->is_invoking());
}

// Frame 3 stands at 0.05 s, frame 9 at 0.15 s and frame 15 at 0.25 s, each the first to pass a due
// time. During the pause no call runs, but the invocation stays pending.
TEST_F(CoreInvoke, RepeatingRunsAtItsPeriodAndIsHeldByPause) {
  c->invoke_repeating("ping", 0.04f, 0.1f);  // due at 0.04, 0.14, 0.24 s: frames 3, 9, 15
  frames(15);
  EXPECT_EQ(journal(), (lines{"ping at frame 3", "ping at frame 9", "ping at frame 15"}));
  e.set_time_scale(0.0f);
  frames(30);
  EXPECT_EQ(journal().size(), 3u);
  EXPECT_TRUE(c->is_invoking("ping"));
}

// Due times follow the schedule and not the last run: counting 0.04 s from the run on frame 1
// would reach 0.057 s and give frame 4, whereas frame 3 is expected.
TEST_F(CoreInvoke, CancelByNameAndCancelAll) {
  c->invoke_repeating("ping", 0.0f, 0.04f);  // due at 0, 0.04, 0.08 s: frames 1, 3, 5
  c->invoke_repeating("pong", 0.0f, 0.04f);
  frames(1);
  c->cancel_invoke("ping");
  EXPECT_FALSE(c->is_invoking("ping"));
  EXPECT_TRUE(c->is_invoking("pong"));
  frames(3);
  EXPECT_EQ(journal(), (lines{"ping at frame 1", "pong at frame 1", "pong at frame 3"}));
  // Without a name, every pending call of the component is cancelled.
  c->cancel_invoke();
  EXPECT_FALSE(c->is_invoking());
  frames(10);
  EXPECT_EQ(journal().size(), 3u);
}

// Delayed calls differ from routines here: switching off the owner does not end them. The single
// on_disable line comes from disabling the component; deactivating its object afterwards adds no
// second one.
TEST_F(CoreInvoke, KeepsRunningWhileDisabledOrInactive) {
  c->invoke_repeating("ping", 0.0f, 0.04f);  // due at 0, 0.04, 0.08 s: frames 1, 3, 5
  c->set_enabled(false);
  frames(1);
  c->owner().set_active(false);
  frames(4);
  EXPECT_EQ(journal(), (lines{"c.on_disable", "ping at frame 1", "ping at frame 3", "ping at frame 5"}));
}

// The three refusals are an unregistered name, a method that needs an argument and a repeat period
// of zero. Each logs one error and leaves nothing pending.
TEST_F(CoreInvoke, BadCallsAreRefusedWithAnError) {
  log_.reset();
  c->invoke("no_such_method", 0.1f);
  c->invoke("takes_int", 0.1f);
  c->invoke_repeating("ping", 0.1f, 0.0f);
  EXPECT_FALSE(c->is_invoking());
  EXPECT_EQ(log_.errors().size(), 3u);
  frames(20);
  EXPECT_TRUE(journal().empty());
}

}  // namespace
}  // namespace km_test
