// The lifetime rules the 3D, 2D and navigation systems share: one system per engine (a second
// is refused with an error line and the first stays), each engine finds its own, a system made
// after objects went live takes their components in, and engine and system may go in either
// order. Run under ASan, a hook or lookup left behind by a dropped system is a fault here.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/content/content_system.h"
#include "platform/core/service.h"
#include "platform/navigation/navigation.h"
#include "platform/physics2d/physics2d.h"

namespace km_test {
namespace {

struct layer_case {
  const char* name;
  void (*register_types)();
  // Gives an object one component of the kind this layer counts.
  void (*populate)(km::game_object&);
  std::function<std::shared_ptr<void>(km::engine&)> make;
  std::function<const void*(const km::engine&)> of;
  std::function<const void*()> current;
  std::function<std::size_t(const void*)> count;  // components the system holds
  const char* twice_error;                        // the line a second system of one engine logs
};
void PrintTo(const layer_case& c, std::ostream* os) { *os << c.name; }

template <typename System>
layer_case row(const char* name, void (*reg)(), void (*populate)(km::game_object&), std::size_t (*count)(const System&),
               const char* twice_error) {
  return {name,
          reg,
          populate,
          [](km::engine& e) { return std::make_shared<System>(e); },
          [](const km::engine& e) { return static_cast<const void*>(e.service<System>()); },
          [] { return static_cast<const void*>(km::service<System>()); },
          [count](const void* s) { return count(*static_cast<const System*>(s)); },
          twice_error};
}

std::vector<layer_case> layer_cases() {
  using namespace km;
  return {
      row<physics::physics_system>(
          "physics", &physics::register_types,
          [](game_object& o) {
            o.add_component<physics::box_collider>();
            o.add_component<physics::rigid_body>();
          },
          [](const physics::physics_system& s) { return s.stats().bodies; },
          "physics: this engine already has a physics world; the second physics_system is ignored (keep one per "
          "engine)"),
      row<physics2d::physics2d_system>(
          "physics2d", &physics2d::register_types,
          [](game_object& o) {
            o.add_component<physics2d::box_collider_2d>();
            o.add_component<physics2d::rigid_body_2d>();
          },
          [](const physics2d::physics2d_system& s) { return s.body_count(); },
          "physics2d: this engine already has a 2D world; the second physics2d_system is ignored"),
      row<nav::nav_system>(
          "navigation", &nav::register_types, [](game_object& o) { o.add_component<nav::nav_agent>(); },
          [](const nav::nav_system& s) { return s.agent_count(); },
          "navigation: this engine already has a navigation world; the second nav_system is ignored"),
  };
}

class WorldLifetime : public ::testing::TestWithParam<layer_case> {
 protected:
  WorldLifetime() {
    km::physics::register_types();
    GetParam().register_types();
  }
  static void frames(km::engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(0.02f);
  }
  physics_log log_;
};

TEST_P(WorldLifetime, ASecondSystemIsRefusedAndTheFirstStaysTheEngines) {
  const layer_case& c = GetParam();
  km::engine e;
  auto first = c.make(e);
  EXPECT_TRUE(log_.errors().empty());
  auto second = c.make(e);
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find(c.twice_error), std::string::npos) << log_.errors()[0];
  EXPECT_EQ(c.of(e), first.get());

  km::game_object& o = e.create_object("Thing");
  c.populate(o);
  EXPECT_EQ(c.count(first.get()), 1u);
  EXPECT_EQ(c.count(second.get()), 0u) << "components join the engine's system only";

  second.reset();
  EXPECT_EQ(c.of(e), first.get()) << "dropping the refused system leaves the first in place";
  frames(e, 3);
  first.reset();
  EXPECT_EQ(c.of(e), nullptr);
  frames(e, 3);  // the dropped system's hooks are gone with it
  auto again = c.make(e);
  EXPECT_EQ(c.of(e), again.get());
  EXPECT_EQ(log_.errors().size(), 1u) << "the slot is free again once the first has gone";
}

TEST_P(WorldLifetime, TwoEnginesEachFindTheirOwnSystem) {
  const layer_case& c = GetParam();
  km::engine one;
  auto one_system = c.make(one);
  km::engine two;  // current from here on
  EXPECT_EQ(c.of(two), nullptr);
  EXPECT_EQ(c.current(), nullptr);
  auto two_system = c.make(two);
  EXPECT_TRUE(log_.errors().empty()) << "a system of another engine is no second system";
  EXPECT_EQ(c.of(one), one_system.get());
  EXPECT_EQ(c.of(two), two_system.get());
  EXPECT_EQ(c.current(), two_system.get());

  c.populate(two.create_object("There"));
  EXPECT_EQ(c.count(two_system.get()), 1u);
  EXPECT_EQ(c.count(one_system.get()), 0u);

  two_system.reset();
  EXPECT_EQ(c.of(two), nullptr);
  EXPECT_EQ(c.of(one), one_system.get());
  frames(one, 2);
  frames(two, 2);
}

TEST_P(WorldLifetime, ASystemMadeLateTakesInWhatIsAlreadyLive) {
  const layer_case& c = GetParam();
  km::engine e;
  c.populate(e.create_object("Early"));
  km::game_object& hidden = e.create_object("Hidden");
  c.populate(hidden);
  hidden.set_active(false);
  log_.reset();  // the components said they had no world to join
  auto s = c.make(e);
  EXPECT_EQ(c.count(s.get()), 1u) << "the active object's components join, the inactive one's wait";
  hidden.set_active(true);
  EXPECT_EQ(c.count(s.get()), 2u);
  frames(e, 3);
  EXPECT_TRUE(log_.errors().empty()) << ::testing::PrintToString(log_.errors());
}

// Taking in a live component reads the world settings file of the current content the first
// time; made late, the system must already hold its world when that happens.
TEST_P(WorldLifetime, ASystemMadeLateUnderContentWithSettingsTakesItsComponentsIn) {
  const layer_case& c = GetParam();
  char pattern[] = "/tmp/km_world_settings_XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  std::ofstream(root / "project.json") << R"({"scenes": []})";
  std::ofstream(root / "physics.json") << R"({"kestrelmoor": "physics", "gravity": [0, -9.81, 0],
    "gravity_2d": [0, -981], "navigation": {"cell_size": 0.3}})";
  {
    km::engine e;
    km::content::content_system cs(e, root);
    c.populate(e.create_object("Early"));
    log_.reset();
    auto s = c.make(e);
    EXPECT_EQ(c.count(s.get()), 1u);
    frames(e, 2);
    EXPECT_TRUE(log_.errors().empty()) << ::testing::PrintToString(log_.errors());
  }
  std::filesystem::remove_all(root);
}

TEST_P(WorldLifetime, AnEngineThatGoesFirstLeavesTheSystemSafeToDrop) {
  const layer_case& c = GetParam();
  auto e = std::make_unique<km::engine>();
  auto s = c.make(*e);
  c.populate(e->create_object("Thing"));
  frames(*e, 3);
  e.reset();  // its components leave the system as they go
  EXPECT_EQ(c.count(s.get()), 0u);

  km::engine next;
  EXPECT_EQ(c.of(next), nullptr) << "a later engine does not find the old system";
  auto fresh = c.make(next);
  s.reset();
  EXPECT_EQ(c.of(next), fresh.get()) << "dropping the old system leaves the new engine's alone";
  frames(next, 3);
  EXPECT_TRUE(log_.errors().empty()) << ::testing::PrintToString(log_.errors());
}

INSTANTIATE_TEST_SUITE_P(Layers, WorldLifetime, ::testing::ValuesIn(layer_cases()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
