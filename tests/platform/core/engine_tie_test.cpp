// Service slots and scoped hooks: a slot holds one service until its tie goes, each engine has
// its own, a hook taken out no longer runs (not even later in the frame that takes it out), and
// a tie that outlives its engine does nothing.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/service.h"
#include "test_components.h"

namespace km_test {
namespace {

using km::frame_hook;

struct gauge {
  int value = 0;
};
struct meter {
  int value = 0;
};

class CoreServices : public core_test {};

TEST_F(CoreServices, ASlotHoldsOneServiceUntilItsTieGoes) {
  gauge first, second;
  EXPECT_EQ(e.service<gauge>(), nullptr);
  km::engine_tie tie = e.provide(first);
  ASSERT_TRUE(tie);
  EXPECT_EQ(e.service<gauge>(), &first);
  EXPECT_EQ(e.service<meter>(), nullptr) << "another type has a slot of its own";

  meter m;
  {
    km::engine_tie refused = e.provide(second);
    EXPECT_FALSE(refused);
    km::engine_tie both = e.provide(m, second);
    EXPECT_FALSE(both);
    EXPECT_EQ(e.service<meter>(), nullptr) << "services provided together fill all of their slots or none";
  }
  EXPECT_EQ(e.service<gauge>(), &first) << "a refused tie, dropped, must not empty the slot it did not get";

  km::engine_tie moved = std::move(tie);
  tie.release();  // the moved-from tie holds nothing
  EXPECT_EQ(e.service<gauge>(), &first);
  EXPECT_TRUE(moved);

  moved.release();
  EXPECT_FALSE(moved);
  EXPECT_EQ(e.service<gauge>(), nullptr);
  {
    km::engine_tie again = e.provide(second, m);
    EXPECT_TRUE(again);
    EXPECT_EQ(e.service<gauge>(), &second);
    EXPECT_EQ(e.service<meter>(), &m);
  }
  EXPECT_EQ(e.service<gauge>(), nullptr) << "dropping a tie empties its slots";
  EXPECT_EQ(e.service<meter>(), nullptr);
}

TEST_F(CoreServices, EachEngineHasItsOwnSlots) {
  gauge mine, theirs;
  km::engine_tie a = e.provide(mine);
  {
    km::engine other;  // current from here on
    EXPECT_EQ(other.service<gauge>(), nullptr);
    EXPECT_EQ(km::service<gauge>(), nullptr);
    km::engine_tie b = other.provide(theirs);
    ASSERT_TRUE(b) << "the slot of one engine does not take that of another";
    EXPECT_EQ(other.service<gauge>(), &theirs);
    EXPECT_EQ(e.service<gauge>(), &mine);
    EXPECT_EQ(km::service<gauge>(), &theirs);
    b.release();
    EXPECT_EQ(other.service<gauge>(), nullptr);
    EXPECT_EQ(e.service<gauge>(), &mine);
  }
  EXPECT_EQ(km::service<gauge>(), &mine);
}

TEST_F(CoreServices, TheEngineAndItsPlatformAreItsOwnFirstServices) {
  EXPECT_EQ(km::service<km::engine>(), &e);
  km::platform_info* p = km::service<km::platform_info>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, e.service<km::platform_info>());
  p->screen_width = 640;
  {
    km::engine other;
    EXPECT_EQ(km::service<km::engine>(), &other);
    EXPECT_EQ(&km::eng(), &other);
    EXPECT_EQ(km::service<km::platform_info>()->screen_width, km::platform_info{}.screen_width)
        << "a new engine starts from the default platform, not from another engine's";
  }
  EXPECT_EQ(km::service<km::engine>(), &e) << "the engine made before is current again";
  EXPECT_EQ(km::service<km::platform_info>()->screen_width, 640);
}

TEST_F(CoreServices, ATieOutlivingItsEngineDoesNothing) {
  gauge old_one, new_one;
  auto gone = std::make_unique<km::engine>();
  km::engine_tie slot = gone->provide(old_one);
  int runs = 0;
  km::engine_tie hook = gone->add_scoped_hook(frame_hook::render, [&runs] { ++runs; });
  gone->frame(0.02f);
  EXPECT_EQ(runs, 1);
  gone.reset();
  EXPECT_FALSE(slot);
  EXPECT_FALSE(hook);

  // A later engine (perhaps at the same address) starts empty, and the old ties leave it alone.
  km::engine next;
  EXPECT_EQ(next.service<gauge>(), nullptr);
  km::engine_tie fresh = next.provide(new_one);
  slot.release();
  hook.release();
  EXPECT_EQ(next.service<gauge>(), &new_one);
  next.frame(0.02f);
  EXPECT_EQ(runs, 1);
}

TEST_F(CoreServices, AScopedHookRunsInItsPlaceUntilItsTieGoes) {
  e.add_hook(frame_hook::input, [] { note("before"); });
  km::engine_tie scoped = e.add_scoped_hook(frame_hook::input, [] { note("scoped"); });
  e.add_hook(frame_hook::input, [] { note("after"); });
  frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"before", "scoped", "after"}));

  journal().clear();
  km::engine_tie kept = std::move(scoped);
  scoped.release();
  frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"before", "scoped", "after"})) << "a moved tie keeps its hook";

  journal().clear();
  kept = km::engine_tie();  // assigning over a tie takes its hook out
  frames(2);
  EXPECT_EQ(journal(), (std::vector<std::string>{"before", "after", "before", "after"}));
}

// Who takes which hook out, from inside a hook: the hook itself, a later hook at the same point,
// a hook at a later point of the same frame. The victim runs in no frame after that.
struct removal_case {
  const char* name;
  frame_hook victim_point;
  bool self;
  std::vector<std::string> first_frame;
};
void PrintTo(const removal_case& c, std::ostream* os) { *os << c.name; }

class CoreHookRemoval : public core_test, public ::testing::WithParamInterface<removal_case> {};

TEST_P(CoreHookRemoval, AHookTakenOutWhileHooksRunNeverRunsAgain) {
  const removal_case& c = GetParam();
  auto captured = std::make_shared<int>(0);
  km::engine_tie victim;
  km::engine_tie remover;
  if (c.self) {
    victim = e.add_scoped_hook(c.victim_point, [&victim, captured] {
      note("victim");
      victim.release();
    });
  } else {
    remover = e.add_scoped_hook(frame_hook::input, [&victim] {
      note("remover");
      victim.release();
    });
    victim = e.add_scoped_hook(c.victim_point, [captured] { note("victim"); });
  }
  e.add_hook(c.victim_point, [] { note("neighbour"); });
  EXPECT_EQ(captured.use_count(), 2);
  frames(1);
  EXPECT_EQ(journal(), c.first_frame);
  EXPECT_EQ(captured.use_count(), 1) << "the hook, with what it holds, is gone once the hooks are done";

  journal().clear();
  frames(1);
  std::vector<std::string> second =
      c.self ? std::vector<std::string>{"neighbour"} : std::vector<std::string>{"remover", "neighbour"};
  EXPECT_EQ(journal(), second);
}

INSTANTIATE_TEST_SUITE_P(
    Removers, CoreHookRemoval,
    ::testing::Values(removal_case{"itself", frame_hook::input, true, {"victim", "neighbour"}},
                      removal_case{"later_at_the_same_point", frame_hook::input, false, {"remover", "neighbour"}},
                      removal_case{"later_in_the_frame", frame_hook::render, false, {"remover", "neighbour"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
