#include "platform/render/gl/ui_cover.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace km::render::detail {

namespace {

// Rows are gathered into at most this many bands, each band at most this many runs: a cover of
// a few dozen quads, whatever the picture.
constexpr int most_bands = 32;
constexpr std::size_t most_runs = 4;

struct run {
  int first, end;  // texel columns [first, end)
};

// The needed columns of rows [y0, y1): a texel is needed when one of its 3x3 neighbours shows.
std::vector<run> band_runs(int width, int height, const std::vector<std::uint8_t>& rgba, int y0, int y1) {
  std::vector<char> shows(static_cast<std::size_t>(width), 0);
  for (int y = std::max(0, y0 - 1); y < std::min(height, y1 + 1); ++y) {
    const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u;
    for (int x = 0; x < width; ++x)
      if (row[static_cast<std::size_t>(x) * 4u + 3u] != 0) shows[static_cast<std::size_t>(x)] = 1;
  }
  std::vector<run> runs;
  for (int x = 0; x < width;) {
    if (!shows[static_cast<std::size_t>(x)]) {
      ++x;
      continue;
    }
    int end = x;
    while (end < width && shows[static_cast<std::size_t>(end)]) ++end;
    const int first = std::max(0, x - 1), last = std::min(width, end + 1);
    if (!runs.empty() && runs.back().end >= first)
      runs.back().end = last;
    else
      runs.push_back({first, last});
    x = end;
  }
  // Too many runs: the narrowest gaps are closed first (more drawn, never less).
  while (runs.size() > most_runs) {
    std::size_t narrowest = 1;
    for (std::size_t i = 2; i < runs.size(); ++i)
      if (runs[i].first - runs[i - 1].end < runs[narrowest].first - runs[narrowest - 1].end) narrowest = i;
    runs[narrowest - 1].end = runs[narrowest].end;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(narrowest));
  }
  return runs;
}

bool same_runs(const std::vector<run>& a, const std::vector<run>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const run& x, const run& y) {
           return x.first == y.first && x.end == y.end;
         });
}

bool near(float a, float b, float scale) { return std::abs(a - b) <= 1e-4f * std::max(1.0f, scale); }

}  // namespace

std::vector<uv_box> picture_cover(int width, int height, const std::vector<std::uint8_t>& rgba) {
  const uv_box whole{0.0f, 0.0f, 1.0f, 1.0f};
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
    return {whole};
  const int band = (height + most_bands - 1) / most_bands;
  struct band_box {
    int y0, y1;
    std::vector<run> runs;
  };
  std::vector<band_box> bands;
  std::size_t texels = 0;
  for (int y0 = 0; y0 < height; y0 += band) {
    const int y1 = std::min(height, y0 + band);
    std::vector<run> runs = band_runs(width, height, rgba, y0, y1);
    for (const run& r : runs) texels += static_cast<std::size_t>(r.end - r.first) * static_cast<std::size_t>(y1 - y0);
    if (!bands.empty() && bands.back().y1 == y0 && same_runs(bands.back().runs, runs))
      bands.back().y1 = y1;
    else if (!runs.empty())
      bands.push_back({y0, y1, std::move(runs)});
  }
  if (bands.empty()) return {};
  const std::size_t all = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (texels * 10u > all * 9u) return {whole};
  std::vector<uv_box> cover;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (const band_box& b : bands)
    for (const run& r : b.runs)
      cover.push_back({static_cast<float>(r.first) / w, static_cast<float>(b.y0) / h, static_cast<float>(r.end) / w,
                       static_cast<float>(b.y1) / h});
  return cover;
}

void append_covered(const ui::draw_quad& q, const std::vector<uv_box>& cover, std::vector<ui::draw_quad>& out) {
  const vec3 c0 = q.corners[0], c1 = q.corners[1], c3 = q.corners[3];
  const vec2 t0 = q.uv[0], t1 = q.uv[1], t2 = q.uv[2], t3 = q.uv[3];
  const float extent = glm::length(c1 - c0) + glm::length(c3 - c0);
  const vec3 opposite = c1 + c3 - c0;
  const bool parallelogram = near(opposite.x, q.corners[2].x, extent) && near(opposite.y, q.corners[2].y, extent) &&
                             near(opposite.z, q.corners[2].z, extent);
  // Texture coordinates running along the edges: u with corner 0 to 1, v with corner 0 to 3.
  const bool rectangle = t0.y == t1.y && t2.y == t3.y && t0.x == t3.x && t1.x == t2.x && t0.x != t1.x && t0.y != t3.y;
  const bool inside = std::min({t0.x, t1.x, t0.y, t3.y}) >= 0.0f && std::max({t0.x, t1.x, t0.y, t3.y}) <= 1.0f;
  if (!parallelogram || !rectangle || !inside) {
    out.push_back(q);
    return;
  }
  // Exact at the ends of each edge, so the outer edges of the parts are the quad's own.
  const auto mix = [](auto a, auto b, float t) { return a * (1.0f - t) + b * t; };
  const auto corner = [&](float s, float t) { return mix(mix(c0, c1, s), mix(c3, q.corners[2], s), t); };
  for (const uv_box& b : cover) {
    // The box in the quad's own parameters (0..1 along each edge), clipped to the quad.
    float s0 = (b.u0 - t0.x) / (t1.x - t0.x), s1 = (b.u1 - t0.x) / (t1.x - t0.x);
    float r0 = (b.v0 - t0.y) / (t3.y - t0.y), r1 = (b.v1 - t0.y) / (t3.y - t0.y);
    if (s0 > s1) std::swap(s0, s1);
    if (r0 > r1) std::swap(r0, r1);
    s0 = std::max(s0, 0.0f);
    r0 = std::max(r0, 0.0f);
    s1 = std::min(s1, 1.0f);
    r1 = std::min(r1, 1.0f);
    if (!(s1 > s0) || !(r1 > r0)) continue;
    if (s0 == 0.0f && r0 == 0.0f && s1 == 1.0f && r1 == 1.0f) {
      out.push_back(q);
      continue;
    }
    ui::draw_quad part = q;
    part.corners = {corner(s0, r0), corner(s1, r0), corner(s1, r1), corner(s0, r1)};
    const auto uv = [&](float s, float t) { return vec2(mix(t0.x, t1.x, s), mix(t0.y, t3.y, t)); };
    part.uv = {uv(s0, r0), uv(s1, r0), uv(s1, r1), uv(s0, r1)};
    out.push_back(part);
  }
}

}  // namespace km::render::detail
