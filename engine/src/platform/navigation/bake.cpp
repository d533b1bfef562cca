// Baking a navigation mesh with Recast (the single-tile pipeline: rasterise, filter, regions,
// contours, polygons, detail) and keeping it: the content hash and the disk cache format.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"
#include "platform/navigation/nav_world.h"

namespace km::nav::detail {

namespace {

// Bumped whenever the bake or the file layout changes, so old cache files are ignored.
constexpr std::uint32_t format_version = 1;
// Four raw bytes with no terminator, so they are written with a fixed length and compared with
// memcmp, not with string functions.
constexpr char magic[4] = {'K', 'M', 'N', 'V'};

// Passing false to rcContext turns off its log and timers, so a failing Recast step shows only as
// the false it returns; bake turns that into an empty result.
class quiet_context final : public rcContext {
 public:
  quiet_context() : rcContext(false) {}
};

// Owns one Recast object and hands it to the matching rcFree function when the scope ends. bake
// leaves early at many points, and this is what frees the stages built so far. Copying is deleted
// because two owners would free the same object twice.
template <typename T, void (*Free)(T*)>
struct recast_ptr {
  T* p;
  explicit recast_ptr(T* x) : p(x) {}
  ~recast_ptr() { Free(p); }
  recast_ptr(const recast_ptr&) = delete;
  recast_ptr& operator=(const recast_ptr&) = delete;
  T& operator*() const { return *p; }
};

// A running 64-bit hash: each byte is xored into the state before the multiplication, so the order
// of bytes matters as well as their values. The constants are part of the cache key; changing them
// makes every stored mesh miss.
struct fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the object's bytes as they lie in memory, so use it only with types without padding,
  // such as the integers passed here.
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof(T));
  }
};

}  // namespace

// The key for both mesh caches. Each length goes in before its array, so that values can't shift
// from one array to the next and give the same stream. The order of vertices and triangles counts
// too: the same level gathered in another order is another key.
std::uint64_t content_hash(const geometry& g, const build_settings& s) {
  fnv f;
  f.value(format_version);
  // Each setting that affects the bake has to be listed here. One left out could change without
  // changing the key, and an outdated mesh would be loaded from the cache.
  const float fields[] = {s.cell_size,       s.cell_height,     s.agent_height,           s.agent_radius,
                          s.agent_max_climb, s.agent_max_slope, s.region_min_size,        s.region_merge_size,
                          s.edge_max_length, s.edge_max_error,  s.detail_sample_distance, s.detail_sample_max_error};
  f.bytes(fields, sizeof(fields));
  f.value(g.vertices.size());
  f.bytes(g.vertices.data(), g.vertices.size() * sizeof(float));
  f.value(g.triangles.size());
  f.bytes(g.triangles.data(), g.triangles.size() * sizeof(int));
  f.bytes(g.walkable.data(), g.walkable.size());
  return f.h;
}

// Runs the stages in Recast's order, each reading the output of the one before. An empty result
// stands for every kind of failure, and ensure_mesh tests for it.
mesh_bytes bake(const geometry& g, const build_settings& s) {
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = static_cast<int>(g.triangles.size() / 3);
  // Leaves before rcCalcBounds, which reads the first vertex without looking at the count.
  if (nt == 0) return {};
  quiet_context ctx;
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  // Recast counts in whole cells. Height and radius round up and climb rounds down, so the voxel
  // agent is never smaller or more able than the one asked for. With cell_height 0.2, a height of
  // 1.9 gives 10 cells and a climb of 0.5 gives 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edge_max_length / cfg.cs);
  cfg.maxSimplificationError = s.edge_max_error;
  // The settings give the side of a square in cells while Recast wants its area: a region_min_size
  // of 8 becomes 64 cells.
  cfg.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
  cfg.mergeRegionArea = static_cast<int>(s.region_merge_size * s.region_merge_size);
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0.0f : cfg.cs * s.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  rcCalcBounds(g.vertices.data(), nv, cfg.bmin, cfg.bmax);
  // Room above the highest surface for an agent to stand on it.
  cfg.bmax[1] += s.agent_height;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is taken in long long because two large int sides could overflow. The limit is
  // 67,108,864 cells: 8192 by 8192 just passes, and one more column is refused.
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > 64ll * 1024 * 1024) {
    log::error(
        "navigation: the level is {} by {} cells at {} m a cell, too large (or empty) for one mesh; "
        "raise cell_size in physics.json's navigation settings",
        cfg.width, cfg.height, cfg.cs);
    return {};
  }

  // Areas: walkable sources count where they are flat enough, obstacles never.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
  // A face's unit normal has the cosine of its slope as its y part, so a limit of 45 degrees asks
  // for more than about 0.707. The sign counts: a triangle wound to face down has a negative y and
  // stays unwalkable.
  const float min_up = std::cos(s.agent_max_slope / 180.0f * 3.14159265f);
  for (int t = 0; t < nt; ++t) {
    if (!g.walkable[static_cast<std::size_t>(t)]) continue;
    const float* a = &g.vertices[static_cast<std::size_t>(g.triangles[static_cast<std::size_t>(3 * t)]) * 3];
    const float* b = &g.vertices[static_cast<std::size_t>(g.triangles[static_cast<std::size_t>(3 * t + 1)]) * 3];
    const float* c = &g.vertices[static_cast<std::size_t>(g.triangles[static_cast<std::size_t>(3 * t + 2)]) * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, b, a);
    rcVsub(e1, c, a);
    rcVcross(n, e0, e1);
    const float len = std::sqrt(rcVdot(n, n));
    // The length test keeps a triangle without area from dividing by zero; it stays RC_NULL_AREA.
    if (len > 0.0f && n[1] / len > min_up) areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
  }

  recast_ptr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
  // Unwalkable triangles are rasterised as well, because their spans are what blocks the ground
  // beneath and around them.
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *solid,
                            cfg.walkableClimb))
    return {};
  // This filter can turn an unwalkable span walkable when its top is within climbing reach of
  // walkable ground, such as a kerb. The next two only take spans away, so they have to run after
  // it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  recast_ptr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return {};
  // Pulls the walkable area in by the agent's radius, so that later path searches can treat the
  // agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
  // rcBuildRegions grows its regions from this distance field, so it can't be skipped. The border
  // size of 0 passed there suits a single tile with no neighbours.
  if (!rcBuildDistanceField(&ctx, *chf)) return {};
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

  recast_ptr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
  recast_ptr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
  recast_ptr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return {};
  if ((*pmesh).npolys == 0) return {};
  // Detour's vertex indices are 16 bits wide and dtCreateNavMeshData refuses this many; testing
  // first gives a message that names the remedy.
  if ((*pmesh).nverts >= 0xffff) {
    log::error("navigation: the mesh has {} vertices, more than one tile holds; raise cell_size", (*pmesh).nverts);
    return {};
  }
  // Recast leaves the flags at zero, and the world's query filter accepts only polygons that carry
  // walkable_flag. Without this loop no search would find a polygon.
  for (int i = 0; i < (*pmesh).npolys; ++i)
    (*pmesh).flags[i] = (*pmesh).areas[i] == RC_WALKABLE_AREA ? walkable_flag : 0;

  dtNavMeshCreateParams params{};
  params.verts = (*pmesh).verts;
  params.vertCount = (*pmesh).nverts;
  params.polys = (*pmesh).polys;
  params.polyAreas = (*pmesh).areas;
  params.polyFlags = (*pmesh).flags;
  params.polyCount = (*pmesh).npolys;
  params.nvp = (*pmesh).nvp;
  params.detailMeshes = (*dmesh).meshes;
  params.detailVerts = (*dmesh).verts;
  params.detailVertsCount = (*dmesh).nverts;
  params.detailTris = (*dmesh).tris;
  params.detailTriCount = (*dmesh).ntris;
  // Detour takes these three in world units, not in the cell counts held by cfg.
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  rcVcopy(params.bmin, (*pmesh).bmin);
  rcVcopy(params.bmax, (*pmesh).bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    log::error("navigation: Detour could not make mesh data from the baked polygons");
    return {};
  }
  mesh_bytes out(data, data + size);
  dtFree(data);
  return out;
}

// An empty path means there is no place for a disk cache, and ensure_mesh then skips reading and
// writing files. A variable that is set but empty counts as unset.
std::filesystem::path default_cache_directory() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kestrelmoor" / "navmesh";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".cache" / "kestrelmoor" / "navmesh";
  return {};
}

// Reads the fields in the order write_cached puts them, in the machine's own byte order. On false
// the caller bakes instead; out is left alone when the header is refused and cleared when the data
// is short.
bool read_cached(const std::filesystem::path& file, std::uint64_t hash, mesh_bytes& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  char m[4];
  std::uint32_t version = 0;
  std::uint64_t h = 0, size = 0;
  in.read(m, 4);
  in.read(reinterpret_cast<char*>(&version), sizeof(version));
  in.read(reinterpret_cast<char*>(&h), sizeof(h));
  in.read(reinterpret_cast<char*>(&size), sizeof(size));
  // The size is checked before the resize below, so a damaged header can't ask for more than 256
  // MiB.
  if (!in || std::memcmp(m, magic, 4) != 0 || version != format_version || h != hash || size == 0 ||
      size > (256u << 20)) {
    log::info("navigation: ignoring the cached mesh {} (it is not this level's, or not readable)", file.string());
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  if (!in) {
    log::info("navigation: ignoring the cached mesh {} (it is cut short)", file.string());
    out.clear();
    return false;
  }
  return true;
}

bool write_cached(const std::filesystem::path& file, std::uint64_t hash, const mesh_bytes& data) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    // The inner scope closes the stream, and so flushes its buffer, before the rename gives the
    // file its final name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      log::info("navigation: cannot write the mesh cache at {}; the mesh will be baked again next time", file.string());
      return false;
    }
    const std::uint64_t size = data.size();
    out.write(magic, 4);
    out.write(reinterpret_cast<const char*>(&format_version), sizeof(format_version));
    out.write(reinterpret_cast<const char*>(&hash), sizeof(hash));
    out.write(reinterpret_cast<const char*>(&size), sizeof(size));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) return false;
  }
  // A rename, so that a reader never sees half a file.
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

}  // namespace km::nav::detail
