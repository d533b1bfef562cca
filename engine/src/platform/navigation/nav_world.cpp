// The navigation world: sources and agents, the mesh (baked or from a cache), the crowd update
// that moves agents' objects, and path queries.
//
// Index: [registry] [lifetime] [mesh] [agents] [update] [queries] [components] [system].
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/registration_table.h"
#include "platform/core/service.h"
#include "platform/navigation/nav_world.h"
#include "platform/physics/physics.h"
#include "platform/physics/settings_file.h"

namespace km::nav::detail {

// Rejects NaN and infinity before they reach Detour's searches.
inline bool all_finite(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

namespace {

// Meshes by content hash, shared by every nav_world in the process, so a level loaded again needs
// neither a bake nor a file. Entries stay until clear_memory_cache or a failed load removes them.
// There is no lock, so worlds must be used from one thread.
std::unordered_map<std::uint64_t, std::shared_ptr<const mesh_bytes>>& memory_cache() {
  static std::unordered_map<std::uint64_t, std::shared_ptr<const mesh_bytes>> c;
  return c;
}

constexpr int max_agents = 256;
constexpr float max_agent_radius = 2.0f;
// The least arrival distance: with a stopping distance of 0 an agent still counts as arrived
// within 0.05 of the end.
constexpr float arrive_epsilon = 0.05f;

// Detour reads three floats from this address, so it relies on x, y and z lying next to each other
// in vec3.
inline const float* ptr(const vec3& v) { return &v.x; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [registry] [lifetime]

nav_world::nav_world(engine& e, nav_system& sys) : eng(e), system(sys), cache_dir(default_cache_directory()) {
  filter.setIncludeFlags(walkable_flag);
  filter.setExcludeFlags(0);
}

void nav_world::take_in(component& c) {
  if (auto* s = dynamic_cast<nav_mesh_source*>(&c))
    add_source(*s);
  else if (auto* a = dynamic_cast<nav_agent*>(&c))
    add_agent(*a);
}

// The world owns the slots but not the components. Clearing slot_ lets an agent outlive the world,
// since its methods test that pointer first. The crowd and the query both point into the mesh, so
// the mesh goes last.
nav_world::~nav_world() {
  for (agent_slot* a : agents) {
    a->comp->slot_ = nullptr;
    delete a;
  }
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

// The flag goes up before the file is read, so a missing or broken file is tried once, not at
// every ensure_mesh. set_settings raises it too, which keeps settings given in code from being
// replaced by the file.
void nav_world::ensure_settings() {
  if (settings_loaded) return;
  settings_loaded = true;
  if (const auto file = physics::settings_file(eng); !file.empty()) system.load_settings(file);
}

// Adding a source twice has no effect. Nothing is baked here: any number of sources enabled
// together only raise the flag, and the next ensure_mesh does the work once.
void nav_world::add_source(nav_mesh_source& s) {
  if (std::find(sources.begin(), sources.end(), &s) != sources.end()) return;
  sources.push_back(&s);
  sources_dirty = true;
}

void nav_world::remove_source(nav_mesh_source& s) {
  auto it = std::find(sources.begin(), sources.end(), &s);
  if (it == sources.end()) return;
  sources.erase(it);
  sources_dirty = true;
}

// ---------------------------------------------------------------------------------------------
// [mesh]

geometry nav_world::gather() const {
  // Joins the colliders of all sources into one triangle list, in the order of sources, an order
  // content_hash depends on.
  geometry g;
  std::vector<vec3> v;
  std::vector<std::uint32_t> idx;
  for (const nav_mesh_source* s : sources) {
    std::vector<physics::collider*> cols = s->include_children()
                                               ? s->owner().get_components_in_children<physics::collider>()
                                               : s->owner().get_components<physics::collider>();
    for (const physics::collider* c : cols) {
      if (c->is_trigger() || !c->enabled()) continue;
      v.clear();
      idx.clear();
      c->collect_triangles(v, idx);
      // Each collider numbers its vertices from 0, so its indices move up by the vertices already
      // stored: after a collider with 8 vertices, index 0 of the next becomes 8.
      const auto base = static_cast<int>(g.vertices.size() / 3);
      for (const vec3& p : v) g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z});
      for (std::uint32_t i : idx) g.triangles.push_back(base + static_cast<int>(i));
      // One entry per triangle, never per vertex; bake indexes this array by triangle number.
      g.walkable.insert(g.walkable.end(), idx.size() / 3, s->walkable() ? 1 : 0);
    }
  }
  return g;
}

// The agents' indices belong to the crowd being freed, so they are reset here without removeAgent.
// Targets in the slots are kept, which lets ensure_mesh send the agents on again. Detour's free
// functions accept null, so this also cleans up a half-finished load_mesh.
void nav_world::drop_mesh() {
  for (agent_slot* a : agents) a->index = -1;
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  crowd = nullptr;
  query = nullptr;
  mesh = nullptr;
  hash = 0;
}

// Expects mesh, query and crowd to be null, as drop_mesh leaves them, because it overwrites the
// pointers.
bool nav_world::load_mesh(const mesh_bytes& data) {
  // Detour writes its links into the tile data, so every mesh gets its own copy.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  std::copy(data.begin(), data.end(), copy);
  mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh frees the copy itself once init succeeds. After a failed init
  // it hasn't taken ownership, so the copy is freed by hand.
  if (dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    dtFree(copy);
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    return false;
  }
  query = dtAllocNavMeshQuery();
  crowd = dtAllocCrowd();
  if (dtStatusFailed(query->init(mesh, 4096)) || !crowd->init(max_agents, max_agent_radius, mesh)) {
    drop_mesh();
    return false;
  }
  // The crowd searches with its own filters, not with the world's. Agents use number 0, as
  // params_of leaves their filter type at zero, so that one needs the same flags.
  crowd->getEditableFilter(0)->setIncludeFlags(walkable_flag);
  return true;
}

// Brings the mesh into line with the sources: gather, hash, then memory cache, disk cache and bake
// in that order. While nothing is marked dirty it only reports whether a mesh exists, so a failed
// attempt isn't repeated on each call.
bool nav_world::ensure_mesh() {
  if (!sources_dirty) return mesh != nullptr;
  // Lowered before ensure_settings, which may raise it again when the file changes the settings.
  // The next call then gathers once more and, if the hash is the same, keeps the mesh.
  sources_dirty = false;
  ensure_settings();
  const geometry g = gather();
  // Zero stands for no geometry at all.
  const std::uint64_t h = g.triangles.empty() ? 0 : content_hash(g, settings);
  // The same geometry and settings give the same mesh, so agents keep their paths; a source
  // switched off and on again costs only the gathering.
  if (mesh && h == hash) return true;
  drop_mesh();
  origin = mesh_origin::none;
  // A new mesh is a new chance to stand somewhere, so each agent may log its failure once more.
  for (agent_slot* a : agents) a->reported = false;
  if (h == 0) return false;

  std::shared_ptr<const mesh_bytes> data;
  auto& mem = memory_cache();
  if (auto it = mem.find(h); it != mem.end()) {
    data = it->second;
    origin = mesh_origin::memory_cache;
  }
  // The hash is padded to 16 hex digits: 255 becomes 00000000000000ff.navmesh.
  const std::filesystem::path file =
      cache_dir.empty() ? std::filesystem::path() : cache_dir / fmt::format("{:016x}.navmesh", h);
  if (!data && !file.empty()) {
    auto bytes = std::make_shared<mesh_bytes>();
    if (read_cached(file, h, *bytes)) {
      data = std::move(bytes);
      origin = mesh_origin::disk_cache;
      mem[h] = data;
    }
  }
  if (!data) {
    auto bytes = std::make_shared<mesh_bytes>(bake(g, settings));
    if (bytes->empty()) {
      log::error(
          "navigation: the sources gave no walkable surface (check that nav_mesh_source objects have "
          "colliders with flat tops and walkable true)");
      return false;
    }
    data = std::move(bytes);
    origin = mesh_origin::baked;
    mem[h] = data;
    // The result is not needed: a failed write only costs another bake in a later run.
    if (!file.empty()) write_cached(file, h, *data);
  }
  if (!load_mesh(*data)) {
    log::error("navigation: the mesh data {:016x} could not be loaded into Detour", h);
    // Removes the entry so that the next attempt doesn't take the same bytes from memory.
    mem.erase(h);
    origin = mesh_origin::none;
    return false;
  }
  // Set only after a successful load, so the early return above compares against the mesh really
  // in use.
  hash = h;
  // drop_mesh took every agent out of the old crowd. Each one joins the new crowd first, because
  // request needs a crowd index, and then heads for its old target.
  for (agent_slot* a : agents) {
    join_crowd(*a);
    if (a->has_target && a->index >= 0) request(*a);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [agents]

dtCrowdAgentParams nav_world::params_of(const nav_agent& a) const {
  // Turns the component's values into ranges Detour can work with. The radius can't exceed the
  // max_agent_radius given to the crowd's init. Both ranges scale with it: a radius of 0.5 looks 6
  // units around for neighbours and 15 along the path.
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius(), 0.05f, max_agent_radius);
  p.height = std::max(0.1f, a.height());
  p.maxAcceleration = std::max(0.0f, a.acceleration());
  p.maxSpeed = a.is_stopped() ? 0.0f : std::max(0.0f, a.speed());
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // An index into the crowd's table of avoidance settings.
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2.0f;
  return p;
}

// Extents are half sizes of the search box. Detour reports success even when the box holds no
// polygon, leaving ref at 0, so both are tested. On failure on_mesh keeps its old value.
bool nav_world::nearest(const vec3& p, const float* extents, dtPolyRef& ref, vec3& on_mesh) const {
  if (!query) return false;
  ref = 0;
  float out[3];
  if (dtStatusFailed(query->findNearestPoly(ptr(p), extents, &filter, &ref, out)) || ref == 0) return false;
  on_mesh = vec3(out[0], out[1], out[2]);
  return true;
}

bool nav_world::snap_target(const vec3& p, dtPolyRef& ref, vec3& on_mesh) const {
  // Widening searches: close targets snap precisely, far-off ones still find the mesh.
  static constexpr float reach[][3] = {{1, 2, 1}, {5, 10, 5}, {25, 50, 25}, {100, 200, 100}};
  // The first box that finds a polygon wins. A target 3 units to the side of the mesh misses the
  // box reaching 1 and is caught by the one reaching 5; beyond the last box the target is refused.
  for (const auto& e : reach)
    if (nearest(p, e, ref, on_mesh)) return true;
  return false;
}

// Returns whether the agent is in the crowd afterwards, so calling it for a member is harmless. It
// doesn't move the transform; update or warp does that.
bool nav_world::join_crowd(agent_slot& s) {
  if (s.index >= 0 || !crowd) return s.index >= 0;
  nav_agent& a = *s.comp;
  // base_offset is the height of the transform above the feet: a transform at y 3 with an offset
  // of 1 searches at y 2.
  const vec3 feet = a.tf().position() - vec3(0.0f, a.base_offset(), 0.0f);
  const float ext[3] = {std::max(a.radius() * 2.0f, 0.5f), std::max(a.height(), 1.0f),
                        std::max(a.radius() * 2.0f, 0.5f)};
  dtPolyRef ref = 0;
  vec3 on{0.0f};
  if (!nearest(feet, ext, ref, on)) {
    a.on_mesh_ = false;
    // update tries again every frame, so the exchange lets the message through once until reported
    // is cleared.
    if (!std::exchange(s.reported, true))
      log::error(
          "navigation: nav_agent on {} has no navigation mesh to stand on at ({}, {}, {}); it stays where it "
          "is until it is moved onto the mesh",
          a.owner().describe(), feet.x, feet.y, feet.z);
    return false;
  }
  const dtCrowdAgentParams p = params_of(a);
  s.index = crowd->addAgent(ptr(on), &p);
  if (s.index < 0) {
    if (!std::exchange(s.reported, true))
      log::error("navigation: nav_agent on {} could not join the crowd ({} agents at most)", a.owner().describe(),
                 max_agents);
    return false;
  }
  a.on_mesh_ = true;
  // The feet position the world believes in; update compares the transform with it to notice moves
  // from outside.
  s.written = on;
  return true;
}

// Leaves target and has_target alone, so a caller can rejoin and request the same journey.
void nav_world::leave_crowd(agent_slot& s) {
  if (s.index >= 0 && crowd) crowd->removeAgent(s.index);
  s.index = -1;
  s.comp->on_mesh_ = false;
}

void nav_world::add_agent(nav_agent& a) {
  if (a.slot_) return;
  auto* s = new agent_slot;
  s->w = this;
  s->comp = &a;
  a.slot_ = s;
  agents.push_back(s);
  // While the first mesh is still to be made, joining waits for ensure_mesh, which takes in every
  // agent of the list.
  if (mesh || !sources_dirty) join_crowd(*s);
}

void nav_world::remove_agent(nav_agent& a) {
  agent_slot* s = a.slot_;
  if (!s) return;
  // The slot is deleted last, since leave_crowd still reaches the component through it.
  a.slot_ = nullptr;
  leave_crowd(*s);
  agents.erase(std::remove(agents.begin(), agents.end(), s), agents.end());
  delete s;
}

// Needs an agent that is in the crowd. slot.target keeps the point as it was asked for and
// destination_ gets the point on the mesh, so a later mesh can snap the original again.
bool nav_world::request(agent_slot& s) {
  nav_agent& a = *s.comp;
  dtPolyRef ref = 0;
  vec3 on{0.0f};
  if (!snap_target(s.target, ref, on)) return false;
  a.destination_ = on;
  // A stopped agent only records its destination; set_is_stopped(false) makes the request to the
  // crowd later.
  if (a.is_stopped()) return true;
  if (!crowd->requestMoveTarget(s.index, ref, ptr(on))) return false;
  a.path_pending_ = true;
  return true;
}

// Changes the top speed alone and skips the call when nothing differs, as braking comes through
// here each frame.
void nav_world::refresh_speed(agent_slot& s, float max_speed) {
  dtCrowdAgent* ag = crowd->getEditableAgent(s.index);
  const float want = s.comp->is_stopped() ? 0.0f : max_speed;
  if (ag->params.maxSpeed == want) return;
  dtCrowdAgentParams p = ag->params;
  p.maxSpeed = want;
  crowd->updateAgentParameters(s.index, &p);
}

// The length of the way still to walk. Until the crowd has a valid path only the straight distance
// is known.
float nav_world::remaining(agent_slot& s) {
  const dtCrowdAgent* ag = crowd->getAgent(s.index);
  const vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(pos, s.comp->destination_);
  // The corridor's corners, as many as it takes to reach its end.
  float corners[32 * 3];
  unsigned char flags[32];
  dtPolyRef refs[32];
  const int n = crowd->getEditableAgent(s.index)->corridor.findCorners(corners, flags, refs, 32, query, &filter);
  float total = 0.0f;
  vec3 prev = pos;
  for (int i = 0; i < n; ++i) {
    const vec3 c(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    total += glm::distance(prev, c);
    prev = c;
  }
  const float* t = ag->corridor.getTarget();
  // The last leg is zero when the corners already reach the target, and a straight estimate when
  // 32 were not enough. From (0,0,0) by a corner at (3,0,0) to (3,0,4) this gives 7, where the
  // straight line is 5.
  total += glm::distance(prev, vec3(t[0], t[1], t[2]));
  return total;
}

// ---------------------------------------------------------------------------------------------
// [update]

void nav_world::update(float dt) {
  // With no agents nothing is baked here; the dirty flag stays up for the first call that needs a
  // mesh.
  if (agents.empty()) return;
  if (sources_dirty) ensure_mesh();
  if (!crowd) return;
  for (agent_slot* s : agents) {
    nav_agent& a = *s->comp;
    // Agents outside the crowd try to join every frame, so one that is moved onto the mesh starts
    // walking without a further call.
    if (s->index < 0) {
      join_crowd(*s);
      if (s->index >= 0 && s->has_target) request(*s);
      continue;
    }
    // A transform moved by game code is a warp.
    const vec3 feet = a.tf().position() - vec3(0.0f, a.base_offset(), 0.0f);
    // The tolerance absorbs rounding from adding and subtracting base_offset. Leaving the crowd
    // drops the agent's corridor, so the target has to be requested again from the new place.
    if (glm::distance(feet, s->written) > 1e-3f) {
      leave_crowd(*s);
      if (join_crowd(*s) && s->has_target) request(*s);
    }
  }
  // Written this way round to turn away NaN along with zero and negative steps. The loop above has
  // already run, so joins and moves are noticed even in a paused frame.
  if (!(dt > 0.0f)) return;
  crowd->update(dt, nullptr);
  for (agent_slot* s : agents) {
    if (s->index < 0) continue;
    nav_agent& a = *s->comp;
    const dtCrowdAgent* ag = crowd->getAgent(s->index);
    const vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
    a.velocity_ = vel;
    if (s->has_target) {
      const unsigned char st = ag->targetState;
      a.path_pending_ = st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                        st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
      if (st == DT_CROWDAGENT_TARGET_VALID) {
        a.has_path_ = true;
        a.remaining_distance_ = remaining(*s);
        if (a.remaining_distance_ <= std::max(a.stopping_distance(), arrive_epsilon)) {
          // Arrived: the path is used up; the agent brakes where it is.
          crowd->resetMoveTarget(s->index);
          s->has_target = false;
          a.has_path_ = false;
          refresh_speed(*s, a.speed());
        } else if (a.stopping_distance() > 0.0f) {
          // Brake in time to stand still at the stopping distance (the crowd itself only slows
          // down for the very end of the path).
          const float room = a.remaining_distance_ - a.stopping_distance();
          // The speed from which a steady deceleration stops within room is sqrt(2 * a * room):
          // with acceleration 8 and 1 unit left that is 4. The floor of 0.3 keeps the agent from
          // creeping ever slower without arriving.
          refresh_speed(*s, std::min(a.speed(), std::max(0.3f, std::sqrt(2.0f * a.acceleration() * room))));
        }
      } else if (st == DT_CROWDAGENT_TARGET_FAILED) {
        a.has_path_ = false;
        a.path_pending_ = false;
        s->has_target = false;
        log::error("navigation: nav_agent on {} found no path to ({}, {}, {})", a.owner().describe(), a.destination_.x,
                   a.destination_.y, a.destination_.z);
      }
    } else if (!a.has_path_) {
      // Without a journey the distance is the straight line to the last destination, so it grows
      // if others push the agent away.
      a.remaining_distance_ = glm::distance(pos, a.destination_);
    }
    const vec3 placed = pos + vec3(0.0f, a.base_offset(), 0.0f);
    a.tf().set_position(placed);
    // Recorded together with the transform; otherwise the next update would take the world's own
    // move for a warp.
    s->written = pos;
    const vec3 flat(vel.x, 0.0f, vel.z);
    // At almost no speed the direction is mostly noise and the agent would twitch, so it keeps its
    // heading. Height is left out so that slopes don't tilt it.
    if (a.update_rotation_ && glm::length(flat) > 0.05f) {
      const quat want = look_rotation(flat, vec3(0, 1, 0));
      a.tf().set_rotation(rotate_towards(a.tf().rotation(), want, a.angular_speed() * dt));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// [queries]

bool nav_world::calculate_path(const vec3& from, const vec3& to, nav_path& out) {
  // Emptied first, so each failure below leaves an empty, incomplete path and not the caller's old
  // one.
  out.corners.clear();
  out.complete = false;
  if (!ensure_mesh()) return false;
  static constexpr float ext[3] = {2.0f, 4.0f, 2.0f};
  dtPolyRef start = 0, end = 0;
  float s[3], e[3];
  // Both ends have to lie near the mesh, within about 2 units sideways and 4 up or down; unlike
  // snap_target there is no wider search.
  if (dtStatusFailed(query->findNearestPoly(ptr(from), ext, &filter, &start, s)) || !start) return false;
  if (dtStatusFailed(query->findNearestPoly(ptr(to), ext, &filter, &end, e)) || !end) return false;
  int npolys = 0;
  // path_polys and the straight arrays are buffers of the world, reused by each call, so the
  // corners are copied into out before returning.
  const dtStatus st = query->findPath(start, end, s, e, &filter, path_polys.data(), &npolys, max_path);
  if (dtStatusFailed(st) || npolys == 0) return false;
  float target[3] = {e[0], e[1], e[2]};
  // A partial path ends at the closest point of the last polygon it reached.
  if (path_polys[static_cast<std::size_t>(npolys - 1)] != end)
    query->closestPointOnPoly(path_polys[static_cast<std::size_t>(npolys - 1)], e, target, nullptr);
  int ncorners = 0;
  if (dtStatusFailed(query->findStraightPath(s, target, path_polys.data(), npolys, straight.data(),
                                             straight_flags.data(), straight_refs.data(), &ncorners, max_path)))
    return false;
  out.corners.reserve(static_cast<std::size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i)
    out.corners.emplace_back(straight[static_cast<std::size_t>(3 * i)], straight[static_cast<std::size_t>(3 * i + 1)],
                             straight[static_cast<std::size_t>(3 * i + 2)]);
  // A partial path still returns true, with corners as far as it got; callers have to read
  // complete to learn whether the target was reached.
  out.complete = path_polys[static_cast<std::size_t>(npolys - 1)] == end && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  return true;
}

}  // namespace km::nav::detail

namespace km::nav {

using detail::nav_world;

// ---------------------------------------------------------------------------------------------
// [components]

float nav_path::length() const {
  // Starts at 1, so a path with no corner or a single one has length 0.
  float total = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

void nav_mesh_source::set_walkable(bool on) {
  walkable_ = on;
  // Marked even when the value is the same; the hash comparison in ensure_mesh then finds nothing
  // new and keeps the mesh.
  if (nav_world* w = km::service<nav_world>()) w->sources_dirty = true;
}

void nav_mesh_source::on_enable() {
  if (nav_world* w = km::service<nav_world>()) w->add_source(*this);
}

void nav_mesh_source::on_disable() {
  if (nav_world* w = km::service<nav_world>()) w->remove_source(*this);
}

nav_agent::~nav_agent() {
  if (slot_) slot_->w->remove_agent(*this);
}

void nav_agent::on_enable() {
  if (nav_world* w = km::service<nav_world>())
    w->add_agent(*this);
  else
    log::error("navigation: nav_agent on {} has no navigation world; construct km::nav::nav_system with the engine",
               owner().describe());
}

void nav_agent::on_disable() {
  // Goes through the slot, not the service, so it reaches the world the agent really joined. The
  // target is lost with the slot.
  if (slot_) slot_->w->remove_agent(*this);
  velocity_ = vec3(0.0f);
}

namespace {
// Does nothing for an agent outside the crowd: join_crowd calls params_of itself and picks up the
// current values then.
void refresh_params(detail::agent_slot* s) {
  if (s && s->index >= 0 && s->w->crowd) {
    const dtCrowdAgentParams p = s->w->params_of(*s->comp);
    s->w->crowd->updateAgentParameters(s->index, &p);
  }
}
}  // namespace

void nav_agent::set_speed(float s) {
  if (!std::isfinite(s) || s < 0.0f) {
    log::error("navigation: nav_agent on {}: speed {} must be 0 or more; it stays {}", owner().describe(), s, speed_);
    return;
  }
  speed_ = s;
  refresh_params(slot_);
}

void nav_agent::set_acceleration(float a) {
  if (!std::isfinite(a) || a < 0.0f) {
    log::error("navigation: nav_agent on {}: acceleration {} must be 0 or more; it stays {}", owner().describe(), a,
               acceleration_);
    return;
  }
  acceleration_ = a;
  refresh_params(slot_);
}

// True means the request was accepted, not that a way exists. The path is worked out during later
// updates, which set has_path_ or log the failure.
bool nav_agent::set_destination(const vec3& target) {
  if (!detail::all_finite(target.x, target.y, target.z)) {
    log::error("navigation: nav_agent on {} was given a non-finite destination", owner().describe());
    return false;
  }
  if (!slot_) return false;
  nav_world& w = *slot_->w;
  // May gather and bake on the spot, so the first call after a change of sources can take long. It
  // may also put this agent into the crowd, which is why the index is looked at afterwards.
  if (!w.ensure_mesh()) {
    log::error(
        "navigation: nav_agent on {} cannot go anywhere: there is no navigation mesh (add nav_mesh_source to "
        "the level's ground)",
        owner().describe());
    return false;
  }
  if (slot_->index < 0 && !w.join_crowd(*slot_)) return false;
  // Stored before the call because request reads the target from the slot.
  slot_->target = target;
  if (!w.request(*slot_)) {
    log::error("navigation: nav_agent on {}: no point of the mesh is near ({}, {}, {})", owner().describe(), target.x,
               target.y, target.z);
    return false;
  }
  slot_->has_target = true;
  has_path_ = false;
  // Infinity until update measures the path, so nobody mistakes the old journey's small distance
  // for an arrival.
  remaining_distance_ = infinity;
  return true;
}

void nav_agent::set_is_stopped(bool stopped) {
  if (stopped == is_stopped_) return;
  // Changed before refresh_params, as params_of reads it to choose a top speed of zero or the
  // normal one.
  is_stopped_ = stopped;
  if (!slot_ || slot_->index < 0) return;
  refresh_params(slot_);
  nav_world& w = *slot_->w;
  // Stopping drops the crowd's target but keeps has_target, so going on again plans a fresh path
  // from wherever the agent is by then.
  if (stopped)
    w.crowd->resetMoveTarget(slot_->index);
  else if (slot_->has_target)
    w.request(*slot_);
}

void nav_agent::reset_path() {
  has_path_ = false;
  path_pending_ = false;
  remaining_distance_ = infinity;
  if (!slot_) return;
  slot_->has_target = false;
  if (slot_->index >= 0) slot_->w->crowd->resetMoveTarget(slot_->index);
}

bool nav_agent::warp(const vec3& position) {
  // The position is meant for the feet. The transform moves first because join_crowd searches
  // around it, and it stays there when no mesh is found.
  tf().set_position(position + vec3(0.0f, base_offset_, 0.0f));
  if (!slot_) return false;
  nav_world& w = *slot_->w;
  if (!w.ensure_mesh()) return false;
  w.leave_crowd(*slot_);
  slot_->reported = false;
  if (!w.join_crowd(*slot_)) return false;
  // Places the transform on the snapped point that written holds, so the next update sees no
  // difference and doesn't rejoin.
  tf().set_position(slot_->written + vec3(0.0f, base_offset_, 0.0f));
  if (slot_->has_target) w.request(*slot_);
  return true;
}

bool nav_agent::calculate_path(const vec3& target, nav_path& out) const {
  if (!slot_) {
    out.corners.clear();
    out.complete = false;
    return false;
  }
  return slot_->w->calculate_path(tf().position() - vec3(0.0f, base_offset_, 0.0f), target, out);
}

// Walks the list one waypoint at a time: ask once, wait while a path is pending or in use, then
// judge by the distance left and move on. An unreachable waypoint is passed over, so it can't hold
// up the patrol.
void nav_patrol::on_update() {
  auto* agent = owner().get_component<nav_agent>();
  if (!agent || waypoints_.empty()) return;
  if (next_ >= static_cast<int>(waypoints_.size())) {
    if (!loop_) return;
    next_ = 0;
  }
  if (!asked_) {
    // asked_ stays false when the destination is refused, so the same waypoint is tried again at
    // the next update.
    asked_ = agent->set_destination(waypoints_[static_cast<std::size_t>(next_)]);
    return;
  }
  if (agent->path_pending() || agent->has_path()) return;
  // The slack of 0.5 covers an agent that halts slightly short. After a failed search the distance
  // is still large or infinite, which leads to the other branch.
  if (agent->remaining_distance() <= agent->stopping_distance() + 0.5f) {
    ++reached_;
    log::info("patrol {}: reached waypoint {}", owner().name(), next_);
  } else {
    log::info("patrol {}: gave up on waypoint {} (no way there)", owner().name(), next_);
  }
  ++next_;
  asked_ = false;
}

static constinit km::registration_table types_table;

void register_types() {
  // The guard makes a second call return without registering the types twice.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  type_builder<nav_mesh_source>()
      .field<&nav_mesh_source::walkable_>("walkable")
      .field<&nav_mesh_source::include_children_>("include_children");
  type_builder<nav_agent>()
      .field<&nav_agent::speed_>("speed")
      .field<&nav_agent::acceleration_>("acceleration")
      .field<&nav_agent::angular_speed_>("angular_speed")
      .field<&nav_agent::stopping_distance_>("stopping_distance")
      .field<&nav_agent::radius_>("radius")
      .field<&nav_agent::height_>("height")
      .field<&nav_agent::base_offset_>("base_offset")
      .field<&nav_agent::update_rotation_>("update_rotation")
      .internal<&nav_agent::destination_>("destination")
      .internal<&nav_agent::velocity_>("velocity")
      .internal<&nav_agent::remaining_distance_>("remaining_distance")
      .internal<&nav_agent::has_path_>("has_path")
      .internal<&nav_agent::path_pending_>("path_pending")
      .internal<&nav_agent::is_stopped_>("is_stopped")
      .internal<&nav_agent::on_mesh_>("is_on_nav_mesh");
  type_builder<nav_patrol>()
      .field<&nav_patrol::waypoints_>("waypoints")
      .field<&nav_patrol::loop_>("loop")
      .internal<&nav_patrol::reached_>("reached");
}

void unregister_types() { types_table.unregister_types(); }

// ---------------------------------------------------------------------------------------------
// [system]

nav_system::nav_system(engine& e)
    : world_layer(e, *this, "navigation: this engine already has a navigation world; the second nav_system is ignored",
                  {{frame_hook::animation, [](nav_world& w) { w.update(w.eng.time().delta_time); }}}) {
  take_in_live();
}
nav_system::~nav_system() = default;

const build_settings& nav_system::settings() const { return world_->settings; }

void nav_system::set_settings(const build_settings& s) {
  // Raised even when the values are equal, so that ensure_settings won't read the file over a
  // choice made in code.
  world_->settings_loaded = true;
  if (s == world_->settings) return;
  world_->settings = s;
  world_->sources_dirty = true;
}

// Good keys are applied even when others are wrong; false only tells that something was refused. A
// file without a navigation object is fine and changes nothing.
bool nav_system::load_settings(const std::filesystem::path& file) {
  world_->settings_loaded = true;
  std::ifstream in(file);
  // With exceptions off, a missing file or broken text comes back as a discarded value, which the
  // next test catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::error("{}: not a JSON object; the navigation settings stay as they were", file.string());
    return false;
  }
  if (!doc.contains("navigation")) return true;
  const auto& n = doc["navigation"];
  if (!n.is_object()) {
    log::error("{}: /navigation: an object of build settings", file.string());
    return false;
  }
  // Starts from the current settings, so keys absent from the file keep their values.
  build_settings s = world_->settings;
  const std::map<std::string, float*> fields = {
      {"cell_size", &s.cell_size},
      {"cell_height", &s.cell_height},
      {"agent_height", &s.agent_height},
      {"agent_radius", &s.agent_radius},
      {"agent_max_climb", &s.agent_max_climb},
      {"agent_max_slope", &s.agent_max_slope},
      {"region_min_size", &s.region_min_size},
      {"region_merge_size", &s.region_merge_size},
      {"edge_max_length", &s.edge_max_length},
      {"edge_max_error", &s.edge_max_error},
      {"detail_sample_distance", &s.detail_sample_distance},
      {"detail_sample_max_error", &s.detail_sample_max_error},
  };
  bool ok = true;
  for (const auto& [key, value] : n.items()) {
    auto it = fields.find(key);
    // The type is tested before get, which throws on a value that isn't a number. Zero is refused
    // as well as negatives.
    if (it == fields.end() || !value.is_number() || !(value.get<float>() > 0.0f)) {
      log::error("{}: /navigation/{}: {}", file.string(), key,
                 it == fields.end() ? "unknown setting" : "a setting is a number above 0");
      ok = false;
      continue;
    }
    *it->second = value.get<float>();
  }
  // One call after the loop, so any number of changed keys marks the mesh dirty once.
  set_settings(s);
  return ok;
}

void nav_system::set_cache_directory(const std::filesystem::path& dir) { world_->cache_dir = dir; }
const std::filesystem::path& nav_system::cache_directory() const { return world_->cache_dir; }
// Loaded meshes are unaffected, because load_mesh works on its own copy of the bytes.
void nav_system::clear_memory_cache() { detail::memory_cache().clear(); }

bool nav_system::ensure_mesh() { return world_->ensure_mesh(); }
// Doesn't rebuild anything, so it can still speak of the old mesh while a change of sources is
// waiting.
bool nav_system::has_mesh() const { return world_->mesh != nullptr; }
mesh_origin nav_system::last_origin() const { return world_->origin; }
std::uint64_t nav_system::mesh_hash() const { return world_->hash; }

bool nav_system::sample_position(const vec3& near, float max_distance, vec3& out) {
  if (!world_->ensure_mesh() || !detail::all_finite(near.x, near.y, near.z) || !(max_distance > 0.0f)) return false;
  const float ext[3] = {max_distance, max_distance, max_distance};
  dtPolyRef ref = 0;
  vec3 on{0.0f};
  // The search box is a cube whose corners lie about 1.73 times max_distance away, so the true
  // distance is checked as well.
  if (!world_->nearest(near, ext, ref, on) || glm::distance(on, near) > max_distance) return false;
  out = on;
  return true;
}

bool nav_system::calculate_path(const vec3& from, const vec3& to, nav_path& out) {
  return world_->calculate_path(from, to, out);
}

void nav_system::update(float dt) { world_->update(dt); }
std::size_t nav_system::agent_count() const { return world_->agents.size(); }
// The world keeps ownership. The pointer may be null, and it dangles once a later ensure_mesh
// replaces the mesh, so fetch it again instead of storing it.
dtNavMesh* native_mesh(nav_system& system) {
  detail::nav_world& w = system.internals();
  w.ensure_mesh();
  return w.mesh;
}
// The same object the world uses for its own searches, with the same limits on its lifetime as
// native_mesh.
dtNavMeshQuery* native_query(nav_system& system) {
  detail::nav_world& w = system.internals();
  w.ensure_mesh();
  return w.query;
}

}  // namespace km::nav
