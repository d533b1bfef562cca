// Shapes: Bullet shapes from what colliders describe, with their sizes checked, and the same
// geometry as world-space triangles for the navigation baker.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/world.h"

namespace km::physics::detail {

namespace {

// Bullet keeps a collision margin inside convex shapes; small shapes get a smaller one.
constexpr float default_margin = 0.04f;
// Lower bound, after scaling, for box half extents, sphere radii and capsule radii. A size or
// scale of 0 on one axis gives a very thin shape instead of one with no extent.
constexpr float smallest_size = 0.0005f;

// An empty list passes, so callers check the point count themselves. This runs before the points
// reach the hull builder or Bullet, because one NaN would spoil a whole hull or bounding box.
bool all_points_finite(const std::vector<vec3>& points) {
  for (const vec3& p : points)
    if (!all_finite(p)) return false;
  return true;
}

// Checks a point set meant to be convex against its hull: points well inside the hull mean the
// set is not convex. Returns the hull's vertices; `inside` counts the points that are not on it.
std::vector<vec3> convex_hull(const std::vector<vec3>& points, std::size_t& inside, bool& flat) {
  btConvexHullComputer hc;
  // Needs at least one point, since it takes the address of the first. The two zeros ask for no
  // shrinking, so the hull's vertices stay where the input points are and can be compared with
  // them below.
  hc.compute(&points[0].x, static_cast<int>(sizeof(vec3)), static_cast<int>(points.size()), 0.0f, 0.0f);
  std::vector<vec3> out;
  out.reserve(static_cast<std::size_t>(hc.vertices.size()));
  for (int i = 0; i < hc.vertices.size(); ++i) out.push_back(to_km(hc.vertices[i]));
  inside = 0;
  // The smallest solid, a tetrahedron, has 4 faces, so fewer means the points span no volume. The
  // function returns before the inside test then, leaving `inside` at 0, because distances to
  // faces mean nothing for a flat set.
  flat = hc.faces.size() < 4;
  if (flat || out.empty()) return out;
  vec3 lo = out[0], hi = out[0], centroid(0.0f);
  for (const vec3& v : out) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
    centroid += v;
  }
  centroid /= static_cast<float>(out.size());
  // Grows with the hull so that rounding in large models is not taken for a dent: a unit cube has
  // a diagonal of 1.732, which gives a tolerance of about 0.00174. The fixed part covers tiny
  // hulls.
  const float tolerance = 1e-3f * glm::length(hi - lo) + 1e-5f;
  struct plane {
    vec3 n;
    float d;
  };
  std::vector<plane> planes;
  for (int f = 0; f < hc.faces.size(); ++f) {
    const btConvexHullComputer::Edge* e0 = &hc.edges[hc.faces[f]];
    const btConvexHullComputer::Edge* e1 = e0->getNextEdgeOfFace();
    const btConvexHullComputer::Edge* e2 = e1->getNextEdgeOfFace();
    const vec3 a = out[static_cast<std::size_t>(e0->getSourceVertex())];
    const vec3 b = out[static_cast<std::size_t>(e1->getSourceVertex())];
    const vec3 c = out[static_cast<std::size_t>(e2->getSourceVertex())];
    // Three corners of a face are enough for its plane. If they lie almost in one line, the cross
    // product is too short to give a direction, and the face adds no plane.
    vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-12f) continue;
    n /= len;
    if (glm::dot(n, centroid - a) > 0.0f) n = -n;  // outwards
    planes.push_back({n, glm::dot(n, a)});
  }
  // The largest signed distance to a face plane tells where a point lies: about 0 on the surface,
  // negative inside. In a unit cube the middle of a face gives 0 and is not counted, while the
  // cube's centre gives -0.5 and is. Extra points on a face or edge therefore do not make a set
  // count as not convex.
  for (const vec3& p : points) {
    float outermost = -std::numeric_limits<float>::infinity();
    for (const plane& pl : planes) outermost = std::max(outermost, glm::dot(pl.n, p) - pl.d);
    if (outermost < -tolerance) ++inside;
  }
  return out;
}

}  // namespace

// Describes the collider afresh and replaces the slot's shape. A false return leaves the slot
// without a shape and with valid_shape unset, which place() takes as the sign to keep the collider
// out of the world. The old shape is dropped before mesh_iface because a triangle shape reads its
// mesh through a raw pointer to it.
bool world::build_shape(collider_slot& s, const pose& p) {
  s.valid_shape = false;
  s.shape.reset();
  s.mesh_iface.reset();
  shape_desc desc;
  s.comp->describe_shape(desc);
  s.desc = desc;
  // The raw scale is kept, sign included, because sync_in() and rebuild_body() compare it with the
  // object's current scale to decide on a rebuild. The geometry below uses the absolute scale, or
  // 1 if the placement is not finite.
  s.built_scale = p.scale;
  const vec3 scale = glm::abs(is_finite(p) ? p.scale : vec3(1.0f));
  const std::string who = s.obj->describe();
  const char* type = s.comp->component_type().name.c_str();
  switch (desc.kind) {
    case shape_kind::box: {
      vec3 he = desc.half_extents;
      if (he.x < 0.0f || he.y < 0.0f || he.z < 0.0f) {
        log::error(
            "physics: {} on {} has a negative size ({}, {}, {}); sizes are edge lengths above 0, so its "
            "absolute value is used — fix the content",
            type, who, 2 * he.x, 2 * he.y, 2 * he.z);
      }
      if (!all_finite(he.x, he.y, he.z)) {
        log::error("physics: {} on {} has a size that is not a number; it stays out of the physics world", type, who);
        return false;
      }
      // The floor comes after scaling, so half extents (0.5, 1, 0) at scale 2 become (1, 2,
      // 0.0005).
      he = glm::max(glm::abs(he) * scale, vec3(smallest_size));
      auto box = std::make_unique<btBoxShape>(to_bt(he));
      // A box's margin lies within its half extents, so it must stay well below the thinnest one.
      // Half extents of 0.5 keep the default 0.04; a plate with a half thickness of 0.05 gets
      // 0.01.
      box->setMargin(std::min(default_margin, 0.2f * std::min({he.x, he.y, he.z})));
      s.shape = std::move(box);
      break;
    }
    case shape_kind::sphere:
    case shape_kind::capsule: {
      float r = desc.radius;
      float h = desc.height;
      if (r < 0.0f || (desc.kind == shape_kind::capsule && h < 0.0f)) {
        log::error("physics: {} on {} has a negative {} ({}); its absolute value is used — fix the content", type, who,
                   r < 0.0f ? "radius" : "height", r < 0.0f ? r : h);
      }
      if (!all_finite(r, h)) {
        log::error(
            "physics: {} on {} has a radius or height that is not a number; it stays out of the physics "
            "world",
            type, who);
        return false;
      }
      r = std::abs(r);
      h = std::abs(h);
      if (desc.kind == shape_kind::sphere) {
        // A Bullet sphere cannot become an ellipsoid, so the largest axis scale wins: radius 0.5
        // at scale (1, 2, 1) gives radius 1.
        s.shape = std::make_unique<btSphereShape>(std::max(smallest_size, r * std::max({scale.x, scale.y, scale.z})));
        break;
      }
      // The capsule's length follows the scale of its own axis, and its radius the larger scale of
      // the other two. collect_triangles() repeats this choice and has to stay in step with it.
      float along = scale.y, across = std::max(scale.x, scale.z);
      if (desc.axis == capsule_axis::x) along = scale.x, across = std::max(scale.y, scale.z);
      if (desc.axis == capsule_axis::z) along = scale.z, across = std::max(scale.x, scale.y);
      const float radius = std::max(smallest_size, r * across);
      // `height` is the full length with both caps, while Bullet wants the distance between the
      // cap centres. Radius 0.5 and height 2 give 1; height 0.6 would give -0.4, which is clamped
      // to 0 and leaves a sphere.
      const float cylinder = std::max(0.0f, h * along - 2.0f * radius);
      if (desc.axis == capsule_axis::x)
        s.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (desc.axis == capsule_axis::z)
        s.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      else
        s.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      break;
    }
    case shape_kind::convex: {
      const collision_mesh* m = desc.mesh.get();
      // Three points get past this test and go on as a flat hull. With fewer there is no surface
      // at all, and convex_hull() could not even take the address of a first point in an empty
      // list.
      if (!m || m->points.size() < 3) {
        log::error(
            "physics: {} on {} is convex but has {} points; a convex hull needs at least 4 points not in "
            "one plane (give it points, or set_mesh at run time)",
            type, who, m ? m->points.size() : 0);
        return false;
      }
      if (!all_points_finite(m->points)) {
        log::error("physics: {} on {} has points that are not numbers; it stays out of the physics world", type, who);
        return false;
      }
      std::size_t inside = 0;
      bool flat = false;
      const std::vector<vec3> hull = convex_hull(m->points, inside, flat);
      if (flat) {
        log::error("physics: {} on {} is convex but its points lie in one plane; it collides as a flat hull", type,
                   who);
      } else if (inside > 0) {
        log::error(
            "physics: {} on {} is marked convex but {} of its {} points lie inside their convex hull, so the "
            "shape is not convex; it collides as that hull (set convex to false for a triangle mesh)",
            type, who, inside, m->points.size());
      }
      // Bullet rounds a hull by its margin outside the points: shrink the hull by as much, so
      // that the surface stays where the points are.
      std::vector<vec3> scaled;
      // The scale goes into the points before the hull is shrunk, so the margin is a distance in
      // world units and is not itself stretched by the object. If the hull came back with under 3
      // vertices, the original points stand in for it.
      for (const vec3& v : (hull.size() >= 3 ? hull : m->points)) scaled.push_back(v * scale);
      btConvexHullComputer shrunk;
      // Shrinks by the default margin, but by no more than a quarter of the distance from the
      // hull's centre to its nearest face. A cube with half size 1 shrinks by 0.04, one with half
      // size 0.08 by 0.02. The result is the amount really used, which becomes the margin; a flat
      // hull cannot shrink, so it gets -1 and takes the fallback.
      const float margin = flat ? -1.0f
                                : shrunk.compute(&scaled[0].x, static_cast<int>(sizeof(vec3)),
                                                 static_cast<int>(scaled.size()), default_margin, 0.25f);
      auto shape = std::make_unique<btConvexHullShape>();
      if (margin > 0.0f && shrunk.vertices.size() >= 4) {
        for (int i = 0; i < shrunk.vertices.size(); ++i) shape->addPoint(shrunk.vertices[i], false);
        shape->setMargin(margin);
      } else {
        // Without shrinking, the points are used as they are, and the margin is kept to 0.001
        // because here it does add to the outside.
        for (const vec3& v : scaled) shape->addPoint(to_bt(v), false);
        shape->setMargin(0.001f);
      }
      // The points were added without updating the bounds, so the bounds are worked out once here,
      // after the margin is set, as they include it.
      shape->recalcLocalAabb();
      s.shape = std::move(shape);
      break;
    }
    case shape_kind::triangles: {
      const collision_mesh* m = desc.mesh.get();
      if (!m || m->triangles.empty()) {
        log::error("physics: {} on {} has no triangles; give it points and triangles (or set convex to true)", type,
                   who);
        return false;
      }
      if (m->triangles.size() % 3 != 0) {
        log::error(
            "physics: {} on {} has {} triangle indices, which is not a multiple of 3; it stays out of the "
            "physics world",
            type, who, m->triangles.size());
        return false;
      }
      // Bullet looks up vertices by index with no bounds check, so one bad index would read past
      // the point array. The first one found rejects the whole mesh.
      for (std::size_t i = 0; i < m->triangles.size(); ++i) {
        if (m->triangles[i] >= m->points.size()) {
          log::error(
              "physics: {} on {}: triangle index {} (at {}) points past the {} points; it stays out of the "
              "physics world",
              type, who, m->triangles[i], i, m->points.size());
          return false;
        }
      }
      if (!all_points_finite(m->points)) {
        log::error("physics: {} on {} has points that are not numbers; it stays out of the physics world", type, who);
        return false;
      }
      // Bullet does not copy these arrays: the part points straight into the vectors of the
      // collision_mesh. They must not be resized or freed while the shape is in use.
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(m->triangles.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m->triangles.data());
      part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
      part.m_numVertices = static_cast<int>(m->points.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(m->points.data());
      part.m_vertexStride = static_cast<int>(sizeof(vec3));
      part.m_indexType = PHY_INTEGER;
      part.m_vertexType = PHY_FLOAT;
      s.mesh_iface = std::make_unique<btTriangleIndexVertexArray>();
      s.mesh_iface->addIndexedMesh(part, PHY_INTEGER);
      // Must come before the shape is made, because its constructor builds the bounding tree from
      // the scaled triangles. The floor keeps a scale of 0 from squashing an axis to nothing.
      s.mesh_iface->setScaling(to_bt(glm::max(scale, vec3(1e-6f))));
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh_iface.get(), true);
      break;
    }
    // Not an error, so nothing is logged; the slot simply keeps no shape.
    case shape_kind::none:
      return false;
  }
  // child_pair_allowed() uses this to get from a Bullet shape back to its collider and layer, so
  // each new shape has to carry it.
  s.shape->setUserPointer(&s);
  s.valid_shape = true;
  return true;
}

}  // namespace km::physics::detail

namespace km::physics {

using namespace detail;

namespace {

void add_box(const btTransform& t, const vec3& he, std::vector<vec3>& v, std::vector<std::uint32_t>& idx) {
  // Vertices are appended, so the indices are offset by what earlier colliders already put in the
  // shared lists.
  const auto base = static_cast<std::uint32_t>(v.size());
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs: corner 5, binary 101, is (+x, -y, +z). The face table relies
    // on this numbering; its first triangle 0, 2, 1 faces -z.
    const vec3 c((i & 1) ? he.x : -he.x, (i & 2) ? he.y : -he.y, (i & 4) ? he.z : -he.z);
    v.push_back(to_km(t * to_bt(c)));
  }
  // Outward faces, counter-clockwise seen from outside (left-handed readers see them clockwise).
  static constexpr std::uint32_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  for (std::uint32_t f : faces) idx.push_back(base + f);
}

// A prism of `sides` faces around the local Y axis (spheres and capsules become these).
void add_prism(const btTransform& t, float radius, float half_height, std::vector<vec3>& v,
               std::vector<std::uint32_t>& idx) {
  // Eight sides give 16 vertices, a bottom and a top one in turn, so a top vertex is its bottom
  // one plus 1. The corners lie on the circle, which puts the middle of each side at about 0.92 of
  // the radius.
  constexpr int sides = 8;
  const auto base = static_cast<std::uint32_t>(v.size());
  for (int i = 0; i < sides; ++i) {
    const float a = 2.0f * pi * static_cast<float>(i) / sides;
    const float x = radius * std::cos(a), z = radius * std::sin(a);
    v.push_back(to_km(t * btVector3(x, -half_height, z)));
    v.push_back(to_km(t * btVector3(x, half_height, z)));
  }
  for (std::uint32_t i = 0; i < sides; ++i) {
    const std::uint32_t j = (i + 1) % sides;
    const std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = base + 2 * j, t1 = b1 + 1;
    idx.insert(idx.end(), {b0, t0, b1, b1, t0, t1});
    // Each cap is a fan from the vertices of side 0. Sides 0 and 7 touch that corner and would
    // give empty triangles, so i runs from 1 to 6: 6 triangles per cap, 28 in all with the 16 on
    // the sides.
    if (i > 0 && i + 1 < sides) {
      idx.insert(idx.end(), {base + 1, t1, t0});  // top fan
      idx.insert(idx.end(), {base, b0, b1});      // bottom fan
    }
  }
}

}  // namespace

// Works from the component and its transforms alone, not from the slot or a Bullet shape, so it
// needs no physics world. It appends to both lists. Unusable input adds nothing and logs nothing,
// since build_shape() reports such faults.
void collider::collect_triangles(std::vector<vec3>& vertices, std::vector<std::uint32_t>& indices) const {
  shape_desc desc;
  describe_shape(desc);
  const pose p = world_pose(tf());
  if (!is_finite(p)) return;
  const vec3 scale = glm::abs(p.scale);
  // The centre uses the signed scale, so a mirrored object mirrors its offset, while sizes use the
  // absolute one. The transform t carries no scale, so each case scales its own geometry.
  const vec3 origin = p.position + p.rotation * (center_ * p.scale);
  const btTransform t = to_bt(origin, p.rotation);
  switch (desc.kind) {
    case shape_kind::box:
      add_box(t, glm::abs(desc.half_extents) * scale, vertices, indices);
      break;
    case shape_kind::sphere: {
      const float r = std::abs(desc.radius) * std::max({scale.x, scale.y, scale.z});
      add_prism(t, r, r, vertices, indices);
      break;
    }
    case shape_kind::capsule: {
      btTransform axis_t = t;
      // add_prism() builds around Y, so this turns Y onto the capsule's axis. It stands on the
      // right of t so that it happens in the collider's own space. For X the prism ends up along
      // -X, which is the same for a shape with equal ends.
      if (desc.axis == capsule_axis::x) axis_t = t * btTransform(btQuaternion(btVector3(0, 0, 1), pi / 2));
      if (desc.axis == capsule_axis::z) axis_t = t * btTransform(btQuaternion(btVector3(1, 0, 0), pi / 2));
      float along = scale.y, across = std::max(scale.x, scale.z);
      if (desc.axis == capsule_axis::x) along = scale.x, across = std::max(scale.y, scale.z);
      if (desc.axis == capsule_axis::z) along = scale.z, across = std::max(scale.x, scale.y);
      const float r = std::abs(desc.radius) * across;
      // The prism has flat ends at the full height, so it covers the caps: radius 0.5 and height 2
      // give a half height of 1. A height under two radii falls back to the radius, as the Bullet
      // capsule falls back to a sphere.
      add_prism(axis_t, r, std::max(r, 0.5f * std::abs(desc.height) * along), vertices, indices);
      break;
    }
    case shape_kind::convex: {
      if (!desc.mesh || desc.mesh->points.size() < 4) return;
      btConvexHullComputer hc;
      hc.compute(&desc.mesh->points[0].x, static_cast<int>(sizeof(vec3)), static_cast<int>(desc.mesh->points.size()),
                 0.0f, 0.0f);
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (int i = 0; i < hc.vertices.size(); ++i) vertices.push_back(to_km(t * (hc.vertices[i] * to_bt(scale))));
      for (int f = 0; f < hc.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hc.edges[hc.faces[f]];
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        const auto a = static_cast<std::uint32_t>(first->getSourceVertex());
        // Hull faces can have more than 3 corners, so each is cut into a fan from its first one.
        // For a face a, b, c, d this adds a-b-c and a-c-d, and stops at the edge that leads back
        // to a.
        while (e->getTargetVertex() != first->getSourceVertex()) {
          indices.insert(indices.end(), {base + a, base + static_cast<std::uint32_t>(e->getSourceVertex()),
                                         base + static_cast<std::uint32_t>(e->getTargetVertex())});
          e = e->getNextEdgeOfFace();
        }
      }
      break;
    }
    case shape_kind::triangles: {
      const collision_mesh* m = desc.mesh.get();
      if (!m) return;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (const vec3& pt : m->points) vertices.push_back(to_km(t * to_bt(pt * scale)));
      // One or two indices left over at the end are ignored, so 7 indices give 2 triangles. Unlike
      // build_shape(), which turns down the whole mesh, a bad index here costs just its own
      // triangle.
      for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
        if (m->triangles[i] >= m->points.size() || m->triangles[i + 1] >= m->points.size() ||
            m->triangles[i + 2] >= m->points.size())
          continue;
        indices.insert(indices.end(), {base + m->triangles[i], base + m->triangles[i + 1], base + m->triangles[i + 2]});
      }
      break;
    }
    case shape_kind::none:
      break;
  }
}

}  // namespace km::physics
