// Navigation: meshes baked from marked colliders and read back from the caches, agents that reach
// their destination and stop within their distance, stop and resume, snap to the nearest
// reachable point, keep apart, and say so when they have no mesh to stand on.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/navigation/navigation.h"

namespace km_test {
namespace {

using namespace km::nav;
using km::vec3;
using km::physics::physics_system;
namespace physics = km::physics;
namespace fs = std::filesystem;

// A 40 m square floor with a 30 m wall across the middle (a gap at each end) and, in the
// north-east, a raised island nothing climbs onto.
class Nav : public physics_test {
 protected:
  Nav() : cache(fs::temp_directory_path() / fmt::format("km_nav_test_{}", ::getpid())) {
    km::nav::register_types();
    nav.set_cache_directory(cache);
    km::game_object& level = object("Level", vec3(0));
    level.add_component<nav_mesh_source>();
    add(level, "Floor", vec3(0, -0.5f, 0), vec3(40, 1, 40));
    add(level, "Wall", vec3(0, 1, 0), vec3(30, 2, 1));
    add(level, "Island", vec3(14, 2, 10), vec3(6, 1, 6));
    add(level, "Mesa", vec3(14, 0.5f, 10), vec3(4, 2, 4));  // holds the island up
  }
  ~Nav() override {
    std::error_code ec;
    fs::remove_all(cache, ec);
  }
  void add(km::game_object& level, const char* name, vec3 at, vec3 size) {
    km::game_object& o = object(name, at);
    o.tf().set_parent(&level.tf());
    box(o, size);
  }
  nav_agent& agent(const char* name, vec3 at, float stopping = 0.0f) {
    km::game_object& o = object(name, at);
    auto* a = o.add_component<nav_agent>();
    a->set_stopping_distance(stopping);
    return *a;
  }
  // Frames of 1/50 s until the agent stops having a path (or the time runs out).
  int walk(nav_agent& a, int max_frames = 2000) {
    int n = 0;
    do {
      steps(1);
      ++n;
    } while ((a.has_path() || a.path_pending()) && n < max_frames);
    steps(30);  // let it brake
    return n;
  }
  fs::path cache;
  nav_system nav{e};
};

TEST_F(Nav, AgentsReachTheirDestinationAndStopWithinTheirDistance) {
  struct row {
    float stopping;
    vec3 target;
  };
  const row rows[] = {{0.0f, {5, 0, 10}}, {1.0f, {5, 0, 10}}, {3.0f, {-8, 0, 12}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.stopping);
    nav_agent& a = agent("Soldier", vec3(0, 0, -10), r.stopping);
    ASSERT_TRUE(a.set_destination(r.target));
    EXPECT_TRUE(a.path_pending() || a.has_path());
    walk(a);
    const vec3 p = a.owner().tf().position();
    const float off = glm::distance(vec3(p.x, 0, p.z), vec3(r.target.x, 0, r.target.z));
    EXPECT_LE(off, r.stopping + 0.25f);
    EXPECT_GE(off, r.stopping - 0.6f) << "stops short by about its distance";
    EXPECT_FALSE(a.has_path()) << "the path is used up";
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.3f) << "on the floor";
    e.destroy(a.owner());
    steps(1);
  }
}

TEST_F(Nav, APathAroundTheWallIsLongerThanTheWayThrough) {
  nav_path path;
  ASSERT_TRUE(nav.calculate_path(vec3(0, 0, -10), vec3(0, 0, 10), path));
  EXPECT_TRUE(path.complete);
  ASSERT_GE(path.corners.size(), 3u) << "it bends round an end of the wall";
  EXPECT_NEAR(glm::distance(path.corners.front(), vec3(0, 0, -10)), 0.0f, 0.3f);
  EXPECT_NEAR(glm::distance(path.corners.back(), vec3(0, 0, 10)), 0.0f, 0.3f);
  EXPECT_GT(path.length(), 30.0f);
  // The agent's own query starts where it stands.
  nav_agent& a = agent("Scout", vec3(5, 0, -5));
  steps(1);
  nav_path from_agent;
  ASSERT_TRUE(a.calculate_path(vec3(5, 0, 5), from_agent));
  EXPECT_NEAR(glm::distance(from_agent.corners.front(), vec3(5, 0, -5)), 0.0f, 0.3f);
}

TEST_F(Nav, DestinationsOffTheMeshSnapToTheNearestReachablePoint) {
  struct row {
    const char* what;
    vec3 asked;
    vec3 centre;  // it ends `away` metres from here
    float away;
    float tolerance;
  };
  const row rows[] = {
      {"beyond the floor's edge", {0, 0, 60}, {0, 0, 19.5f}, 0.0f, 1.0f},
      {"inside the wall, nearer its north face", {-5, 1, 0.2f}, {-5, 0, 1.0f}, 0.0f, 0.8f},
      // The island's edge is 3 m from its middle, and the floor around it stops half a metre
      // short (the agents' radius).
      {"on the island nobody climbs", {14, 2.5f, 10}, {14, 0, 10}, 3.5f, 0.8f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    nav_agent& a = agent("Runner", vec3(-10, 0, 10));
    ASSERT_TRUE(a.set_destination(r.asked));
    walk(a);
    const vec3 p = a.owner().tf().position();
    const float d = glm::distance(vec3(p.x, 0, p.z), vec3(r.centre.x, 0, r.centre.z));
    EXPECT_NEAR(d, r.away, r.tolerance) << p.x << ", " << p.z;
    EXPECT_NEAR(p.y, 0.0f, 0.3f);
    e.destroy(a.owner());
    steps(1);
  }
}

TEST_F(Nav, StopResumeAndResetPath) {
  nav_agent& a = agent("Patrol", vec3(-15, 0, -15));
  a.set_speed(2.0f);
  ASSERT_TRUE(a.set_destination(vec3(15, 0, -15)));
  steps(100);
  const float moved = a.owner().tf().position().x + 15.0f;
  EXPECT_NEAR(moved, 2.0f * 2.0f, 1.0f) << "about its speed for two seconds";
  a.stop();
  steps(50);
  const vec3 held = a.owner().tf().position();
  steps(50);
  EXPECT_LT(glm::distance(a.owner().tf().position(), held), 0.01f) << "stopped";
  EXPECT_TRUE(a.is_stopped());
  a.resume();
  steps(100);
  EXPECT_GT(a.owner().tf().position().x, held.x + 2.0f) << "on its way again";
  a.reset_path();
  EXPECT_FALSE(a.has_path());
  steps(50);
  const vec3 rest = a.owner().tf().position();
  steps(50);
  EXPECT_LT(glm::distance(a.owner().tf().position(), rest), 0.01f);
}

TEST_F(Nav, AgentsCrossingPathsKeepApart) {
  nav_agent& a = agent("A", vec3(-10, 0, -10));
  nav_agent& b = agent("B", vec3(-10, 0, -14));
  ASSERT_TRUE(a.set_destination(vec3(-10, 0, -14)));
  ASSERT_TRUE(b.set_destination(vec3(-10, 0, -10)));
  float closest = 1e9f;
  for (int i = 0; i < 300; ++i) {
    steps(1);
    closest = std::min(closest, glm::distance(a.owner().tf().position(), b.owner().tf().position()));
  }
  EXPECT_GT(closest, 0.7f) << "two 0.5 m agents never walk through each other";
  EXPECT_LT(glm::distance(a.owner().tf().position(), vec3(-10, 0, -14)), 1.0f);
  EXPECT_LT(glm::distance(b.owner().tf().position(), vec3(-10, 0, -10)), 1.0f);
}

TEST_F(Nav, RemovedAgentsLeaveTheCrowd) {
  nav_agent& a = agent("Gone", vec3(0, 0, -10));
  nav_agent& b = agent("Stays", vec3(2, 0, -10));
  ASSERT_TRUE(a.set_destination(vec3(0, 0, 10)));
  ASSERT_TRUE(b.set_destination(vec3(2, 0, 10)));
  steps(20);
  e.destroy(a.owner());
  steps(1);
  EXPECT_EQ(nav.agent_count(), 1u);
  b.set_enabled(false);
  const vec3 parked = b.owner().tf().position();
  steps(20);
  EXPECT_EQ(b.owner().tf().position(), parked) << "a disabled agent is left alone";
  b.set_enabled(true);
  ASSERT_TRUE(b.set_destination(vec3(2, 0, 10)));
  walk(b);
  EXPECT_LT(glm::distance(b.owner().tf().position(), vec3(2, 0, 10)), 0.3f);
}

TEST_F(Nav, AnAgentWithNoMeshToStandOnSaysSo) {
  nav_agent& a = agent("Stray", vec3(200, 0, 200));
  EXPECT_FALSE(a.set_destination(vec3(0)));
  EXPECT_TRUE(log_.has_error_with({"\"Stray\"", "no navigation mesh to stand on"}));
  EXPECT_FALSE(a.is_on_nav_mesh());
  // Warped onto the mesh, it walks.
  ASSERT_TRUE(a.warp(vec3(0, 0, -10)));
  EXPECT_TRUE(a.set_destination(vec3(0, 0, -5)));

  km::engine empty;  // no sources at all
  physics_system phys2(empty);
  nav_system nav2(empty);
  nav_agent* b = empty.create_object("Lost").add_component<nav_agent>();
  EXPECT_FALSE(b->set_destination(vec3(1, 0, 1)));
  EXPECT_TRUE(log_.has_error_with({"\"Lost\"", "no navigation mesh"}));
}

TEST_F(Nav, MeshesAreBakedOnceThenReadFromTheCaches) {
  nav_system::clear_memory_cache();
  ASSERT_TRUE(nav.ensure_mesh());
  EXPECT_EQ(nav.last_origin(), mesh_origin::baked);
  const std::uint64_t hash = nav.mesh_hash();
  const fs::path file = cache / fmt::format("{:016x}.navmesh", hash);
  EXPECT_TRUE(fs::exists(file));

  // The same level in another engine: from memory; with memory cleared: from disk.
  auto same_level = [this](km::engine& other) {
    km::game_object& level = other.create_object("Level");
    level.add_component<nav_mesh_source>();
    for (km::game_object* o :
         {e.find_by_name("Floor"), e.find_by_name("Wall"), e.find_by_name("Island"), e.find_by_name("Mesa")}) {
      km::game_object& copy = other.create_object(o->name());
      copy.tf().set_position(o->tf().position());
      copy.tf().set_parent(&level.tf());
      copy.add_component<physics::box_collider>()->set_size(o->get_component<physics::box_collider>()->size());
    }
  };
  struct run {
    bool clear_memory;
    mesh_origin expect;
  };
  for (const run& r : {run{false, mesh_origin::memory_cache}, run{true, mesh_origin::disk_cache}}) {
    if (r.clear_memory) nav_system::clear_memory_cache();
    km::engine other;
    physics_system p2(other);
    nav_system n2(other);
    n2.set_cache_directory(cache);
    same_level(other);
    ASSERT_TRUE(n2.ensure_mesh());
    EXPECT_EQ(n2.last_origin(), r.expect);
    EXPECT_EQ(n2.mesh_hash(), hash);
    nav_path p;
    EXPECT_TRUE(n2.calculate_path(vec3(0, 0, -10), vec3(0, 0, 10), p)) << "a working mesh";
  }

  // A damaged file is not trusted: the mesh is baked again and the file rewritten.
  nav_system::clear_memory_cache();
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "KMNV garbage"; }
  {
    km::engine other;
    physics_system p2(other);
    nav_system n2(other);
    n2.set_cache_directory(cache);
    same_level(other);
    ASSERT_TRUE(n2.ensure_mesh());
    EXPECT_EQ(n2.last_origin(), mesh_origin::baked);
  }
  EXPECT_GT(fs::file_size(file), 100u);

  // A changed level is another mesh.
  e.find_by_name("Wall")->tf().set_position(vec3(0, 1, 5));
  e.find_by_name("Level")->get_component<nav_mesh_source>()->set_walkable(true);  // marks the sources changed
  ASSERT_TRUE(nav.ensure_mesh());
  EXPECT_NE(nav.mesh_hash(), hash);
  EXPECT_EQ(nav.last_origin(), mesh_origin::baked);
}

}  // namespace
}  // namespace km_test
