// Private to the navigation layer: the Detour mesh, query and crowd behind nav_system, the bake
// from source geometry and the mesh caches. Benchmarks and tests of this layer may include it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/navigation/navigation.h"
#include "platform/navigation/recast.h"

namespace km::nav::detail {

// The polygon flag the bake writes on walkable polygons and every query filters for.
inline constexpr unsigned short walkable_flag = 1;

// Triangles in world space, each with its area: 1 where agents may walk (if flat enough), 0 for
// obstacles.
struct geometry {
  std::vector<float> vertices;
  std::vector<int> triangles;
  std::vector<unsigned char> walkable;
};

using mesh_bytes = std::vector<unsigned char>;

// Bakes a single-tile Detour mesh; empty when there is nothing to walk on (errors are logged).
mesh_bytes bake(const geometry& g, const build_settings& s);
std::uint64_t content_hash(const geometry& g, const build_settings& s);
std::filesystem::path default_cache_directory();
bool read_cached(const std::filesystem::path& file, std::uint64_t hash, mesh_bytes& out);
bool write_cached(const std::filesystem::path& file, std::uint64_t hash, const mesh_bytes& data);

struct agent_slot {
  nav_world* w = nullptr;
  nav_agent* comp = nullptr;
  int index = -1;  // in the crowd; -1 while the agent is off the mesh
  bool has_target = false;
  vec3 target{0.0f};
  vec3 written{0.0f};     // where the agent last put its object
  bool reported = false;  // "off the mesh" was logged for the current mesh
};

class nav_world {
 public:
  nav_world(engine& e, nav_system& sys);
  ~nav_world();
  nav_world(const nav_world&) = delete;
  nav_world& operator=(const nav_world&) = delete;

  void add_source(nav_mesh_source& s);
  void remove_source(nav_mesh_source& s);
  void add_agent(nav_agent& a);
  void remove_agent(nav_agent& a);

  void ensure_settings();
  void take_in(component& c);
  bool ensure_mesh();
  void drop_mesh();
  bool load_mesh(const mesh_bytes& data);
  geometry gather() const;

  bool join_crowd(agent_slot& s);
  void leave_crowd(agent_slot& s);
  dtCrowdAgentParams params_of(const nav_agent& a) const;
  bool nearest(const vec3& p, const float* extents, dtPolyRef& ref, vec3& on_mesh) const;
  bool snap_target(const vec3& p, dtPolyRef& ref, vec3& on_mesh) const;
  bool request(agent_slot& s);
  float remaining(agent_slot& s);
  void refresh_speed(agent_slot& s, float max_speed);
  void update(float dt);

  bool calculate_path(const vec3& from, const vec3& to, nav_path& out);

  engine& eng;
  nav_system& system;
  build_settings settings;
  bool settings_loaded = false;
  std::filesystem::path cache_dir;
  std::vector<nav_mesh_source*> sources;
  bool sources_dirty = true;
  std::uint64_t hash = 0;
  mesh_origin origin = mesh_origin::none;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  std::vector<agent_slot*> agents;

  // Path scratch, reused so that path queries do not allocate once warm.
  static constexpr int max_path = 512;
  std::vector<dtPolyRef> path_polys = std::vector<dtPolyRef>(max_path);
  std::vector<float> straight = std::vector<float>(max_path * 3);
  std::vector<unsigned char> straight_flags = std::vector<unsigned char>(max_path);
  std::vector<dtPolyRef> straight_refs = std::vector<dtPolyRef>(max_path);
};

}  // namespace km::nav::detail

namespace km::nav {

// Detour underneath a system (its mesh built first), for benchmarks that compare with Detour's
// own calls.
dtNavMesh* native_mesh(nav_system& system);
dtNavMeshQuery* native_query(nav_system& system);

}  // namespace km::nav
