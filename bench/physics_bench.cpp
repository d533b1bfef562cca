// The physics and navigation layer against the libraries underneath, on the same worlds:
//   ray casts through physics::raycast vs Bullet's closest-hit rayTest (2,000 static colliders);
//   a physics step with placement sync and contact delivery vs Bullet's stepSimulation
//   (200 dynamic bodies among 2,000 static colliders);
//   a navigation mesh read from the disk cache vs baked (300 m x 300 m, 200 obstacles);
//   a path through nav_agent::calculate_path vs Detour's findNearestPoly/findPath/findStraightPath.
// Pairs are named Ours/Raw; the ratio of their times is the figure that matters.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_world.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace {

using km::vec3;
namespace physics = km::physics;
namespace nav = km::nav;

// A fixed sequence, so that every run measures the same worlds.
struct lcg {
  std::uint32_t s;
  float next() {
    // Unsigned arithmetic wraps at 2^32, so the state never overflows and the same seed replays
    // the same numbers.
    s = s * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result runs from 0 to
    // 16777215/16777216 and never reaches 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// 2,000 static boxes over a 300 m square (some on the "Ignore Raycast" layer), a ground, and
// optionally dynamic boxes dropped over the middle.
struct physics_world {
  km::engine e;
  // Declared after the engine it refers to, so it is built second and destroyed first.
  physics::physics_system sys{e};

  // The crates come last and draw no random numbers, so the static field is the same whether
  // dynamic_bodies is 0 or 200.
  explicit physics_world(int dynamic_bodies) {
    physics::register_types();
    km::log::set_echo(false);
    lcg r{7};
    km::game_object& ground = e.create_object("Ground");
    ground.tf().set_position(vec3(0, -0.5f, 0));
    ground.add_component<physics::box_collider>()->set_size(vec3(300, 1, 300));
    for (int i = 0; i < 2000; ++i) {
      km::game_object& o = e.create_object("Static");
      o.tf().set_position(vec3(r.range(-150, 150), r.range(0, 4), r.range(-150, 150)));
      o.tf().set_euler_angles(vec3(0, r.range(0, 360), 0));
      // 200 of the boxes go on the layer that the ray casts must pass through.
      if (i % 10 == 0) o.set_layer(2);
      o.add_component<physics::box_collider>()->set_size(vec3(r.range(0.5f, 3), r.range(0.5f, 3), r.range(0.5f, 3)));
    }
    for (int i = 0; i < dynamic_bodies; ++i) {
      km::game_object& o = e.create_object("Crate");
      // Crates stack in layers of 40, ten across and four deep, 1.5 m apart. For i = 57: x = 7 *
      // 1.5 - 7 = 3.5, y = 6 + 1 * 1.5 = 7.5, z = 1 * 1.5 - 3 = -1.5.
      o.tf().set_position(vec3(static_cast<float>(i % 10) * 1.5f - 7.0f, 6.0f + static_cast<float>(i / 40) * 1.5f,
                               static_cast<float>((i / 10) % 4) * 1.5f - 3.0f));
      o.add_component<physics::box_collider>();
      o.add_component<physics::rigid_body>()->set_mass(10.0f);
    }
    sys.sync_transforms();  // everything placed before anything is timed
  }
  ~physics_world() { km::log::set_echo(true); }
};

struct ray {
  vec3 origin;
  vec3 direction;
};

std::vector<ray> make_rays() {
  lcg r{11};
  std::vector<ray> rays(1024);
  for (ray& x : rays) {
    x.origin = vec3(r.range(-150, 150), r.range(1, 10), r.range(-150, 150));
    // Most rays slope downwards. Unit length makes ray_length a distance in metres.
    x.direction = glm::normalize(vec3(r.range(-1, 1), r.range(-0.3f, 0.05f), r.range(-1, 1)));
  }
  return rays;
}

// Longer than the diagonal of the 300 m square (about 424 m), so rays are not cut short inside the
// field.
constexpr float ray_length = 500.0f;

void BM_RayOurs(benchmark::State& state) {
  physics_world w(0);
  const auto rays = make_rays();
  std::size_t i = 0, hits = 0;
  km::ray_hit hit;
  for (auto _ : state) {
    // The mask works as a modulo because there are 1024 rays, a power of two: index 1024 wraps to
    // 0.
    const ray& x = rays[i++ & 1023];
    hits += physics::raycast(x.origin, x.direction, hit, ray_length);
    benchmark::DoNotOptimize(hit);
  }
  // Compare this with the raw case: the same rays in the same world should hit about equally
  // often, or the two times do not measure equal work.
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayOurs);

void BM_RayRaw(benchmark::State& state) {
  physics_world w(0);
  const auto rays = make_rays();
  btDiscreteDynamicsWorld& bt = physics::native_world(w.sys);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const ray& x = rays[i++ & 1023];
    const btVector3 from(x.origin.x, x.origin.y, x.origin.z);
    // Bullet takes two end points where our call takes a direction and a length.
    const vec3 end = x.origin + x.direction * ray_length;
    const btVector3 to(end.x, end.y, end.z);
    // The callback keeps the closest hit fraction found so far, so each ray needs a new one; a
    // reused one would ignore hits farther than an earlier ray's.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // The same filter as ours: every layer but 2 ("Ignore Raycast").
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(km::layers::default_raycast_mask);
    bt.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayRaw);

// 100 steps (2 s) from a fresh world per iteration: falling, landing, settling.
template <bool Ours>
void step_bench(benchmark::State& state) {
  constexpr float dt = 0.02f;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<physics_world>(200);
    // Points into the world owned by w, so it is valid only until the reset below.
    btDiscreteDynamicsWorld& bt = physics::native_world(w->sys);
    state.ResumeTiming();
    for (int s = 0; s < 100; ++s) {
      if constexpr (Ours) {
        w->sys.step(dt);
        w->sys.deliver_contacts();
      } else {
        // Zero substeps makes Bullet advance once by exactly dt, with no accumulated time or
        // interpolation, to match one step of ours.
        bt.stepSimulation(dt, 0, dt);
      }
    }
    state.PauseTiming();
    // Destroyed while the clock is paused; left to the end of the scope, the teardown would be
    // timed.
    w.reset();
    state.ResumeTiming();
  }
}
void BM_StepOurs(benchmark::State& state) { step_bench<true>(state); }
void BM_StepRaw(benchmark::State& state) { step_bench<false>(state); }
BENCHMARK(BM_StepOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRaw)->Unit(benchmark::kMillisecond);

// A 300 m level: ground and 200 obstacles marked as navigation sources.
struct nav_level {
  km::engine e;
  physics::physics_system phys{e};
  // The process id keeps two runs at once out of each other's cache.
  std::filesystem::path cache = std::filesystem::temp_directory_path() / fmt::format("km_nav_bench_{}", ::getpid());

  nav_level() {
    physics::register_types();
    nav::register_types();
    km::log::set_echo(false);
    lcg r{3};
    km::game_object& level = e.create_object("Level");
    level.add_component<nav::nav_mesh_source>();
    auto add = [&](vec3 at, vec3 size) {
      km::game_object& o = e.create_object("Part");
      o.tf().set_position(at);
      o.tf().set_parent(&level.tf());
      o.add_component<physics::box_collider>()->set_size(size);
    };
    // The ground's top is at y = -0.5 + 0.5 = 0.
    add(vec3(0, -0.5f, 0), vec3(300, 1, 300));
    // Obstacles are 2 m high and centred at y = 1, so they stand on the ground. Centres within 140
    // m plus a half width of at most 4 m keep them inside its 150 m edge.
    for (int i = 0; i < 200; ++i)
      add(vec3(r.range(-140, 140), 1.0f, r.range(-140, 140)), vec3(r.range(1, 8), 2.0f, r.range(1, 8)));
  }
  ~nav_level() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(cache, ec);
    km::log::set_echo(true);
  }
};

void BM_NavBake(benchmark::State& state) {
  nav_level level;
  for (auto _ : state) {
    // Without this, later iterations could take the mesh from memory instead of baking it.
    nav::nav_system::clear_memory_cache();
    nav::nav_system n(level.e);
    n.set_cache_directory({});
    if (!n.ensure_mesh()) state.SkipWithError("no mesh");
  }
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavLoadFromCache(benchmark::State& state) {
  // The block fills the disk cache before timing starts, and its system is gone by the time the
  // loop makes its own.
  nav_level level;
  {
    nav::nav_system::clear_memory_cache();
    nav::nav_system n(level.e);
    n.set_cache_directory(level.cache);
    n.ensure_mesh();  // writes the cache file
  }
  for (auto _ : state) {
    nav::nav_system::clear_memory_cache();
    nav::nav_system n(level.e);
    n.set_cache_directory(level.cache);
    // Checking the origin stops a bake, or a mesh from memory, from being timed as a disk read.
    if (!n.ensure_mesh() || n.last_origin() != nav::mesh_origin::disk_cache) state.SkipWithError("not from disk");
  }
}
BENCHMARK(BM_NavLoadFromCache)->Unit(benchmark::kMillisecond);

struct path_setup {
  // Order matters: the navigation system is built from this level's engine and must be destroyed
  // before it.
  nav_level level;
  nav::nav_system n{level.e};
  nav::nav_agent* agent = nullptr;
  std::vector<vec3> targets;
  path_setup() {
    n.set_cache_directory({});
    n.ensure_mesh();
    km::game_object& o = level.e.create_object("Walker");
    // Obstacles reach no farther than 144 m from the centre on either axis, so this corner is
    // clear of them.
    o.tf().set_position(vec3(-145, 0, -145));
    agent = o.add_component<nav::nav_agent>();
    lcg r{5};
    for (int i = 0; i < 256; ++i) targets.emplace_back(r.range(-145, 145), 0.0f, r.range(-145, 145));
  }
};

void BM_PathOurs(benchmark::State& state) {
  path_setup p;
  nav::nav_path path;
  std::size_t i = 0;
  for (auto _ : state) {
    p.agent->calculate_path(p.targets[i++ & 255], path);
    benchmark::DoNotOptimize(path.corners.data());
  }
}
BENCHMARK(BM_PathOurs)->Unit(benchmark::kMicrosecond);

void BM_PathRaw(benchmark::State& state) {
  path_setup p;
  // The query comes from the same navigation system as the agent's, so both cases search one mesh.
  // It is borrowed from p and not freed here.
  dtNavMeshQuery* q = nav::native_query(p.n);
  dtQueryFilter filter;
  filter.setIncludeFlags(1);
  // Half extents: the nearest polygon is sought within 2 m sideways and 4 m up or down.
  const float ext[3] = {2.0f, 4.0f, 2.0f};
  std::vector<dtPolyRef> polys(512), refs(512);
  // Three floats for each of up to 512 corners.
  std::vector<float> straight(512 * 3);
  std::vector<unsigned char> flags(512);
  const vec3 from = p.agent->owner().tf().position();
  std::size_t i = 0;
  for (auto _ : state) {
    const vec3& to = p.targets[i++ & 255];
    dtPolyRef a = 0, b = 0;
    float s[3], e[3];
    // Detour reads three floats from the address of x, relying on x, y and z being adjacent. The
    // snapped point goes to s; if no polygon is in reach, a stays 0.
    q->findNearestPoly(&from.x, ext, &filter, &a, s);
    q->findNearestPoly(&to.x, ext, &filter, &b, e);
    int n = 0, corners = 0;
    // Finds the corridor of polygons; the next call pulls it tight into corner points, so it needs
    // the n written here.
    q->findPath(a, b, s, e, &filter, polys.data(), &n, 512);
    q->findStraightPath(s, e, polys.data(), n, straight.data(), flags.data(), refs.data(), &corners, 512);
    benchmark::DoNotOptimize(straight.data());
  }
}
BENCHMARK(BM_PathRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
