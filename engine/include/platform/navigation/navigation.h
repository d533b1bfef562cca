// Navigation on Recast/Detour: a navigation mesh baked from the colliders of objects marked with
// nav_mesh_source, agents that walk it (Detour's crowd keeps them apart), and path queries.
// One navigation world per engine (nav_system), for every loaded scene. Game code includes only
// this header.
//
// The mesh is baked on first use after its sources change (an agent asking for a destination, a
// query, or the frame update while agents exist) and cached by the hash of its input geometry
// and settings, in memory and on disk under $XDG_CACHE_HOME/kestrelmoor/navmesh/ (else
// ~/.cache/...), so a later load of the same level reads it instead of baking.
//
// Agents move their object's transform every frame (at the animation point of the frame,
// before after-frame steps), along the path to their destination; a destination off the mesh
// snaps to the nearest point the agent can reach. Units: metres, seconds, degrees.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/world_layer.h"
#include "platform/math/math.h"

namespace km::nav {

void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

namespace detail {
class nav_world;
struct agent_slot;
}  // namespace detail

// How the mesh is built. Content's physics.json may set them under "navigation".
struct build_settings {
  float cell_size = 0.3f;                // m, horizontal voxel size
  float cell_height = 0.2f;              // m, vertical voxel size
  float agent_height = 2.0f;             // m of head room
  float agent_radius = 0.5f;             // m kept from walls
  float agent_max_climb = 0.4f;          // m of step an agent walks up
  float agent_max_slope = 45.0f;         // degrees a walkable surface may tilt
  float region_min_size = 8.0f;          // cells (side of a square); smaller islands are dropped
  float region_merge_size = 20.0f;       // cells; smaller regions merge into neighbours
  float edge_max_length = 12.0f;         // m
  float edge_max_error = 1.3f;           // cells
  float detail_sample_distance = 6.0f;   // cells
  float detail_sample_max_error = 1.0f;  // cells of height
  bool operator==(const build_settings&) const = default;
};

// Marks an object's colliders (and, unless told otherwise, those of its children) as input of
// the navigation mesh: walkable surfaces, or only obstacles.
class nav_mesh_source : public component {
  KM_COMPONENT(nav_mesh_source, component)
  friend void register_types();

 public:
  bool walkable() const { return walkable_; }
  void set_walkable(bool on);
  bool include_children() const { return include_children_; }
  void on_enable() override;
  void on_disable() override;

 private:
  bool walkable_ = true;
  bool include_children_ = true;
};

// A path's corners from start to end, and whether it reaches the asked-for end.
struct nav_path {
  std::vector<vec3> corners;
  bool complete = false;
  float length() const;
};

class nav_agent : public component {
  KM_COMPONENT(nav_agent, component)
  friend void register_types();
  friend class detail::nav_world;

 public:
  ~nav_agent() override;

  float speed() const { return speed_; }  // m/s, typical 3.5
  void set_speed(float s);
  float acceleration() const { return acceleration_; }  // m/s², typical 8
  void set_acceleration(float a);
  float angular_speed() const { return angular_speed_; }  // degrees/s of turning, typical 120
  void set_angular_speed(float d) { angular_speed_ = d; }
  float stopping_distance() const { return stopping_distance_; }  // m short of the destination, typical 0
  void set_stopping_distance(float m) { stopping_distance_ = std::max(0.0f, m); }
  float radius() const { return radius_; }            // m, typical 0.5
  float height() const { return height_; }            // m, typical 2
  float base_offset() const { return base_offset_; }  // m from the mesh up to the object's origin

  // Sets off towards `target` (snapped to the nearest reachable point); false when there is no
  // mesh, the agent is not on it, or nothing is near the target.
  bool set_destination(const vec3& target);
  vec3 destination() const { return destination_; }
  bool is_stopped() const { return is_stopped_; }
  void set_is_stopped(bool stopped);
  void stop() { set_is_stopped(true); }
  void resume() { set_is_stopped(false); }
  // Forgets the destination and stands still.
  void reset_path();
  // True from the moment a path is found until it is walked to its end or reset.
  bool has_path() const { return has_path_; }
  bool path_pending() const { return path_pending_; }
  // Metres along the path to the destination; infinity while nothing is known.
  float remaining_distance() const { return remaining_distance_; }
  vec3 velocity() const { return velocity_; }
  bool is_on_nav_mesh() const { return on_mesh_; }
  // Moves the agent to a point on the mesh without walking there.
  bool warp(const vec3& position);
  // A path from where the agent stands, without walking it.
  bool calculate_path(const vec3& target, nav_path& out) const;

  void on_enable() override;
  void on_disable() override;

 private:
  detail::agent_slot* slot_ = nullptr;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angular_speed_ = 120.0f;
  float stopping_distance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float base_offset_ = 0.0f;
  bool update_rotation_ = true;
  // Run time (registered as internal fields for dumps and scenario checks).
  vec3 destination_{0.0f};
  vec3 velocity_{0.0f};
  float remaining_distance_ = infinity;
  bool has_path_ = false;
  bool path_pending_ = false;
  bool is_stopped_ = false;
  bool on_mesh_ = false;
};

// A sandbox helper: walks its agent through `waypoints` (world points), in a loop, and logs
// "patrol NAME: reached waypoint I" at each.
class nav_patrol : public behaviour {
  KM_COMPONENT(nav_patrol, behaviour)
  friend void register_types();

 public:
  void on_update() override;
  int reached() const { return reached_; }

 private:
  std::vector<vec3> waypoints_;
  bool loop_ = true;
  int next_ = 0;
  int reached_ = 0;
  bool asked_ = false;
};

enum class mesh_origin : std::uint8_t { none, baked, memory_cache, disk_cache };

// One navigation world for an engine; it installs its frame hook for the agents.
class nav_system : private world_layer<detail::nav_world, nav_system> {
 public:
  explicit nav_system(engine& e);
  ~nav_system();
  nav_system(const nav_system&) = delete;
  nav_system& operator=(const nav_system&) = delete;

  const build_settings& settings() const;
  void set_settings(const build_settings& s);
  // Reads the "navigation" entry of a physics settings file (content's physics.json); without a
  // call the content folder's file is read before the first bake, when there is one.
  bool load_settings(const std::filesystem::path& file);
  // Where baked meshes are kept on disk; empty turns the disk cache off.
  void set_cache_directory(const std::filesystem::path& dir);
  const std::filesystem::path& cache_directory() const;
  // Forgets every mesh kept in memory (all engines share that cache).
  static void clear_memory_cache();

  // Bakes or loads the mesh if its sources changed; true when there is a mesh.
  bool ensure_mesh();
  bool has_mesh() const;
  mesh_origin last_origin() const;
  std::uint64_t mesh_hash() const;

  // The nearest point of the mesh within `max_distance` of `near`.
  bool sample_position(const vec3& near, float max_distance, vec3& out);
  bool calculate_path(const vec3& from, const vec3& to, nav_path& out);

  // The frame update of every agent (the hook calls it).
  void update(float dt);
  std::size_t agent_count() const;

  // The world underneath (the private header platform/navigation/nav_world.h defines it and
  // reaches Detour through it, for the layer's tests and benchmarks).
  detail::nav_world& internals() { return *world_; }
};

}  // namespace km::nav
