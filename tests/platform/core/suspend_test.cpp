// Suspending the game (an ad covering it): nothing of the game moves while suspended, and
// afterwards the game goes on exactly as if the suspension had never happened, while what
// covers it keeps running on real time.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

using km::frame_hook;

// Small games are run on an engine, and what their components write to the shared journal is
// compared with what should have happened. The still cases play the same game twice, with and
// without a suspension in the middle, and need equal journals; mark() puts the played frame's
// number before each line, and suspended frames don't advance that number. The CoreSuspend tests
// use the fixture's own engine to check hooks, the timing of requests, the clocks and roots marked
// to keep running.
constexpr float dt = 1.0f / 60.0f;

// What the frame being run is called in the journal: "played 12" or "suspended".
std::string& frame_label() {
  static std::string label;
  return label;
}
void mark(const std::string& what) { note(frame_label() + ": " + what); }

// Runs whatever the test gives it at each of its steps, and a delayed call "tick".
class recorder : public km::behaviour {
  KM_COMPONENT(recorder, km::behaviour)
 public:
  // A test sets only the ones it needs. Each step checks its function first, because calling an
  // empty std::function throws.
  std::function<void(recorder&)> start, update, fixed, late;
  void on_start() override {
    if (start) start(*this);
  }
  void on_update() override {
    if (update) update(*this);
  }
  void on_fixed_update() override {
    if (fixed) fixed(*this);
  }
  void on_late_update() override {
    if (late) late(*this);
  }
  void on_destroy() override { mark("destroyed"); }
  void tick() { mark("delayed call"); }
};

void register_recorder() {
  // The initialiser of a local static runs once, so "tick" is registered a single time however
  // many fixtures are built. invoke_repeating() finds the method by that name.
  static const bool done = (km::type_builder<recorder>().message<&recorder::tick>("tick"), true);
  (void)done;
}

// Like the routines below, this waits before it marks, so starting it in set_up writes nothing
// before the first frame has its label.
km::routine every_game_seconds(float s) {
  for (;;) {
    co_await km::wait_seconds{s};
    mark("game-time wait over");
  }
}
// Started by a game object, even this wait must halt: 90 suspended frames last 1.5 seconds, enough
// for five waits of 0.3, yet none may show in the journal.
km::routine every_real_seconds(float s) {
  for (;;) {
    co_await km::wait_real_seconds{s};
    mark("real-time wait over");
  }
}
km::routine every_seventh_frame() {
  for (;;) {
    // 90 suspended frames are twelve sevens and 6 over, so a routine that counted them would also
    // resume out of step.
    for (int i = 0; i < 7; ++i) co_await km::next_frame{};
    mark("seven frames waited");
  }
}
km::routine every_physics_step() {
  for (;;) {
    co_await km::wait_fixed_update{};
    mark("physics-step wait over");
  }
}

// One thing of the game that must stand still and then resume exactly.
struct still_case {
  const char* name;
  std::function<void(km::engine&, recorder&)> set_up;
};

const still_case still_cases[] = {
    {"update_steps", [](km::engine&, recorder& r) { r.update = [](recorder&) { mark("update"); }; }},
    {"after_frame_steps", [](km::engine&, recorder& r) { r.late = [](recorder&) { mark("late update"); }; }},
    {"physics_steps",
     [](km::engine& e, recorder& r) {
       r.fixed = [&e](recorder&) { mark(fmt::format("physics step at {:.2f}", e.time().fixed_time)); };
     }},
    {"game_clock_at_half_speed",
     [](km::engine& e, recorder& r) {
       e.set_time_scale(0.5f);
       r.update = [&e](recorder&) {
         // The line leaves out frame_count and real_time_since_startup, which run on during a
         // suspension and would make the two runs differ.
         const km::time_state& t = e.time();
         mark(fmt::format("time {:.4f} delta {:.4f} unscaled {:.4f}/{:.4f} scale {}", t.time, t.delta_time,
                          t.unscaled_time, t.unscaled_delta_time, t.time_scale));
       };
     }},
    {"game_time_routine", [](km::engine&, recorder& r) { r.start_routine(every_game_seconds(0.3f)); }},
    {"real_time_routine", [](km::engine&, recorder& r) { r.start_routine(every_real_seconds(0.3f)); }},
    {"next_frame_routine", [](km::engine&, recorder& r) { r.start_routine(every_seventh_frame()); }},
    {"physics_step_routine", [](km::engine&, recorder& r) { r.start_routine(every_physics_step()); }},
    {"repeating_delayed_call", [](km::engine&, recorder& r) { r.invoke_repeating("tick", 0.2f, 0.35f); }},
    {"delayed_destroy", [](km::engine& e, recorder& r) { e.destroy(r.owner(), 0.9f); }},
    // Starts are held too: a behaviour appearing just before the suspension starts after it.
    {"late_start",
     [](km::engine& e, recorder& r) {
       // `made` lives inside the stored lambda, which must be mutable to change it. Without it,
       // each frame from 30 on would create another object.
       r.update = [&e, made = false](recorder&) mutable {
         if (made || e.time().frame_count < 30) return;
         made = true;
         // Setting `start` after add_component() is early enough, since on_start() waits for a
         // later frame. Created in frame 30, the last before the suspension, the object has its
         // start still pending when the game halts.
         e.create_object("late").add_component<recorder>()->start = [](recorder&) { mark("late behaviour started"); };
       };
     }},
};

// The played frame a journal line was written in ("played 42: update" is 42; 0 before any).
int played_frame(const std::string& line) {
  int n = 0;
  // A line such as "suspended: update" fails at the literal text, so sscanf converts nothing and
  // the result is 0.
  return std::sscanf(line.c_str(), "played %d", &n) == 1 ? n : 0;
}

// GoogleTest finds this through the argument's namespace and shows the name in place of the
// struct's raw bytes.
void PrintTo(const still_case& c, std::ostream* os) { *os << c.name; }

class CoreSuspendStill : public core_test, public ::testing::WithParamInterface<still_case> {
 protected:
  CoreSuspendStill() { register_recorder(); }

  // The journal of a run: 30 frames of play, optionally 90 suspended frames, 90 more of play.
  static std::vector<std::string> run(const still_case& c, bool suspend) {
    journal().clear();
    // A new engine for each run makes both start from the same clocks and frame count.
    km::engine eng;
    auto* r = eng.create_object("game").add_component<recorder>();
    c.set_up(eng, *r);
    // Counts on across both calls of play() and skips the suspended loop, so the first frame after
    // it is "played 31" in either run.
    int played = 0;
    auto play = [&](int n) {
      for (int i = 0; i < n; ++i) {
        frame_label() = fmt::format("played {}", ++played);
        eng.frame(dt);
      }
    };
    play(30);
    if (suspend) {
      eng.suspend_game(true);
      // The plain run never uses this label, so a single line written during the suspension makes
      // the journals differ.
      frame_label() = "suspended";
      for (int i = 0; i < 90; ++i) eng.frame(dt);
      eng.suspend_game(false);
    }
    play(90);
    // The copy is made before `eng` is destroyed, so nothing written during its teardown gets into
    // the comparison.
    return journal();
  }
};

TEST_P(CoreSuspendStill, StandsStillThenResumesExactlyAsIfNeverSuspended) {
  const std::vector<std::string> plain = run(GetParam(), false);
  const std::vector<std::string> suspended = run(GetParam(), true);
  // Something happened after the suspension began, so the comparison says something.
  ASSERT_FALSE(plain.empty());
  EXPECT_GT(played_frame(plain.back()), 30) << plain.back();
  // One comparison covers lines written while suspended, lines lost and lines that moved to
  // another frame.
  EXPECT_EQ(suspended, plain);
}

INSTANTIATE_TEST_SUITE_P(Core, CoreSuspendStill, ::testing::ValuesIn(still_cases),
                         [](const auto& row) { return std::string(row.param.name); });

class CoreSuspend : public core_test {
 protected:
  CoreSuspend() { register_recorder(); }
};

TEST_F(CoreSuspend, ASuspendedFrameRunsOnlyTheInputRenderAndEndOfFrameHooks) {
  for (auto [point, name] :
       {std::pair{frame_hook::input, "input"}, std::pair{frame_hook::physics_step, "physics_step"},
        std::pair{frame_hook::physics_contacts, "physics_contacts"}, std::pair{frame_hook::animation, "animation"},
        std::pair{frame_hook::render, "render"}, std::pair{frame_hook::end_of_frame, "end_of_frame"}}) {
    // The hook outlives the loop step, so it keeps its own string; a std::string is also what lets
    // + join the two texts.
    e.add_hook(point, [name = std::string(name)] { note("hook " + name); });
  }
  e.suspend_game(true);
  journal().clear();
  e.frame(0.05f);  // long enough for two physics steps when playing
  EXPECT_EQ(journal(), (std::vector<std::string>{"hook input", "hook render", "hook end_of_frame"}));
}

TEST_F(CoreSuspend, RequestsTakeEffectAtTheStartOfTheNextFrame) {
  auto* first = e.create_object("first").add_component<recorder>();
  auto* second = e.create_object("second").add_component<recorder>();
  first->update = [this](recorder&) {
    note(fmt::format("first {}", e.time().frame_count));
    // Asked for in the middle of frame 2, before `second` has updated. Its "second 2" line shows
    // that the request waits for the frame to finish.
    if (e.time().frame_count == 2) e.suspend_game(true);
  };
  second->update = [this](recorder&) { note(fmt::format("second {}", e.time().frame_count)); };
  frames(3);
  EXPECT_TRUE(e.game_suspended());
  // game_suspended() tells the state of the current frame, suspend_requested() the latest request.
  // The two differ between a request and the next frame.
  EXPECT_TRUE(e.suspend_requested());
  e.suspend_game(false);
  EXPECT_TRUE(e.game_suspended()) << "until the next frame begins";
  // This is frame 4, because the suspended frame 3 was counted as well.
  frames(1);
  EXPECT_FALSE(e.game_suspended());
  // Frame 2 ran to its end; frame 3 was suspended.
  EXPECT_EQ(journal(), (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2", "first 4", "second 4"}));
}

TEST_F(CoreSuspend, RealClocksAndTheFrameCountRunOnWhileTheGameClocksStandStill) {
  frames(10);
  // A copy, so the old values stay at hand while the engine's clocks move on.
  const km::time_state before = e.time();
  e.suspend_game(true);
  frames(120, 0.02f);
  const km::time_state& t = e.time();
  EXPECT_EQ(t.frame_count, before.frame_count + 120);
  EXPECT_NEAR(t.real_time_since_startup, before.real_time_since_startup + 2.4, 1e-4);
  // The delta still gives the real length of the frame, for what runs during a suspension,
  // although unscaled_time doesn't add it up.
  EXPECT_FLOAT_EQ(t.unscaled_delta_time, 0.02f);
  EXPECT_EQ(t.delta_time, 0.0f);
  EXPECT_EQ(t.time, before.time);
  EXPECT_EQ(t.unscaled_time, before.unscaled_time);
  EXPECT_EQ(t.fixed_time, before.fixed_time);
  EXPECT_EQ(t.fixed_step_count, before.fixed_step_count);
}

TEST_F(CoreSuspend, FirstFrameAfterALongSuspensionHasItsOwnLengthOnly) {
  frames(10);
  e.suspend_game(true);
  frames(600);  // ten seconds of an ad
  e.suspend_game(false);
  const double time_before = e.time().time;
  const std::uint64_t steps_before = e.time().fixed_step_count;
  e.frame(dt);
  EXPECT_FLOAT_EQ(e.time().delta_time, dt);
  EXPECT_NEAR(e.time().time - time_before, dt, 1e-6);
  // Had the ten seconds been saved up, this one frame would run many steps to catch up.
  EXPECT_LE(e.time().fixed_step_count - steps_before, 1u) << "no backlog of physics steps";
}

TEST_F(CoreSuspend, MarkedRootsKeepTheirFrameStepsWhileTheGameStandsStill) {
  auto* game = e.create_object("game").add_component<recorder>();
  game->update = [](recorder&) { note("game update"); };
  km::game_object& ad = e.create_object("ad");
  km::game_object& button = e.create_object("button");
  button.tf().set_parent(&ad.tf(), false);
  e.set_runs_while_suspended(ad, true);
  frames(1);
  e.suspend_game(true);
  // The request needs a frame to take effect, so the button's component is added with the
  // suspension already in force.
  frames(1);
  // Made while suspended, under the marked root: it starts and updates at once.
  auto* b = button.add_component<recorder>();
  b->start = [](recorder&) { note("button start"); };
  b->update = [this](recorder&) { note(fmt::format("button update {:.3f}", e.time().unscaled_delta_time)); };
  b->late = [](recorder&) { note("button late"); };
  journal().clear();
  frames(2);
  EXPECT_EQ(journal(), (std::vector<std::string>{"button start", "button update 0.017", "button late",
                                                 "button update 0.017", "button late"}));
  // Taking the mark away during the suspension stops the button from the next frame.
  e.set_runs_while_suspended(ad, false);
  journal().clear();
  frames(1);
  EXPECT_TRUE(journal().empty());
}

TEST_F(CoreSuspend, OnlyARootCanBeMarkedToKeepRunning) {
  km::game_object& parent = e.create_object("panel");
  km::game_object& child = e.create_object("close");
  child.tf().set_parent(&parent.tf(), false);
  // Clears earlier log entries so that the refusal is the only error counted.
  log_.reset();
  e.set_runs_while_suspended(child, true);
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find("panel/close"), std::string::npos) << log_.errors()[0];
  EXPECT_FALSE(e.runs_while_suspended(child));
  e.set_runs_while_suspended(parent, true);
  // The child answers for its root: marking the parent covers it, although marking it directly was
  // refused.
  EXPECT_TRUE(e.runs_while_suspended(child));
}

}  // namespace
}  // namespace km_test
