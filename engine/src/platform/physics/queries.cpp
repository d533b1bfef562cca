// Ray casts, all-hits ray casts and sphere overlaps. The callbacks filter by the colliders' live
// layers and trigger flags and allocate nothing; the hit record is filled once, for the result.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/world.h"

namespace km::physics::detail {

namespace {

// The mask holds one bit per layer, so layer 3 passes a mask of 8 (1 << 3) and fails a mask of 4.
// The shift needs a layer from 0 to 31.
inline bool accepts(const collider_slot& s, std::uint32_t mask, bool hit_triggers) {
  return ((mask >> static_cast<unsigned>(s.obj->layer())) & 1u) != 0 && (hit_triggers || !s.comp->is_trigger());
}

// Coarse filter run before any shape is tested. A body passes when at least one child is accepted,
// because its children can differ in layer and trigger flag. The callbacks must therefore call
// accepts again on the child that was really hit.
inline bool proxy_wanted(const btBroadphaseProxy* p, std::uint32_t mask, bool hit_triggers) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  const auto* own = static_cast<const bt_owner*>(o->getUserPointer());
  if (!own) return false;
  if (!own->is_body) return accepts(*static_cast<const collider_slot*>(own), mask, hit_triggers);
  for (const collider_slot* c : static_cast<const body_slot*>(own)->children)
    if (accepts(*c, mask, hit_triggers)) return true;
  return false;
}

// The collider a ray result belongs to, and the triangle for triangle meshes.
inline collider_slot* ray_target(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                                 int& triangle) {
  const auto* own = static_cast<const bt_owner*>(o->getUserPointer());
  // Reset first, so hits on anything but a lone triangle mesh report -1 and fill_hit leaves their
  // texture coordinates at zero.
  triangle = -1;
  if (!own) return nullptr;
  if (!own->is_body) {
    auto* s = static_cast<collider_slot*>(const_cast<bt_owner*>(own));
    if (info && s->desc.kind == shape_kind::triangles) triangle = info->m_triangleIndex;
    return s;
  }
  const auto* b = static_cast<const body_slot*>(own);
  if (b->children.empty()) return nullptr;
  if (!b->compound) return b->children[0];
  // For a compound shape Bullet puts the child's index in m_triangleIndex, not a triangle number.
  // The lookup works only while children keeps the same order as the compound's child shapes.
  const int i = info ? info->m_triangleIndex : -1;
  return i >= 0 && static_cast<std::size_t>(i) < b->children.size() ? b->children[static_cast<std::size_t>(i)]
                                                                    : nullptr;
}

// Keeps the nearest accepted hit. Each accepted hit lowers m_closestHitFraction, which lets Bullet
// skip whatever lies farther along the ray.
struct closest_ray final : btCollisionWorld::RayResultCallback {
  std::uint32_t mask;
  bool hit_triggers;
  collider_slot* slot = nullptr;
  btVector3 normal{0, 0, 0};
  int triangle = -1;

  closest_ray(std::uint32_t m, bool t) : mask(m), hit_triggers(t) {
    // Triangles facing away from the ray are ignored, so a ray that starts inside a mesh passes
    // out through its walls.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* p) const override { return proxy_wanted(p, mask, hit_triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    int tri = -1;
    collider_slot* s = ray_target(r.m_collisionObject, r.m_localShapeInfo, tri);
    // Returning the unchanged fraction rejects the hit without shortening the ray, so a collider
    // behind a filtered one can still be found.
    if (!s || !accepts(*s, mask, hit_triggers)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    slot = s;
    triangle = tri;
    // Bullet gives some normals in the object's own space. Those are rotated into world space
    // here, while the object is at hand.
    normal =
        normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Gathers each accepted hit in the order Bullet reports them, which is not sorted by distance. One
// collider can appear several times, for example once per triangle crossed, and raycast_all sorts
// and thins the list.
struct every_ray final : btCollisionWorld::RayResultCallback {
  std::uint32_t mask;
  bool hit_triggers;
  std::vector<world::raw_hit>& hits;

  every_ray(std::uint32_t m, bool t, std::vector<world::raw_hit>& out) : mask(m), hit_triggers(t), hits(out) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* p) const override { return proxy_wanted(p, mask, hit_triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    int tri = -1;
    collider_slot* s = ray_target(r.m_collisionObject, r.m_localShapeInfo, tri);
    if (!s || !accepts(*s, mask, hit_triggers)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    const btVector3 n =
        normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, s, n, tri});
    // The fraction is never lowered, so the ray keeps its full length and hits behind this one are
    // still reported.
    return m_closestHitFraction;
  }
};

// Collects the colliders touching the probe sphere. Bullet calls addSingleResult per contact
// point, so the stamp written to a slot on its first accepted point keeps that collider from being
// added twice.
struct sphere_overlap final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  std::uint32_t mask;
  bool hit_triggers;
  std::uint32_t stamp;
  std::vector<collider*>& out;

  sphere_overlap(const btCollisionObject* p, std::uint32_t m, bool t, std::uint32_t s, std::vector<collider*>& o)
      : probe(p), mask(m), hit_triggers(t), stamp(s), out(o) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != probe && proxy_wanted(p, mask, hit_triggers);
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may pass the probe as either side of the pair, so both the other object and its child
    // index are picked by comparing with the probe.
    const bool first_is_probe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = first_is_probe ? index1 : index0;
    const auto* own = static_cast<const bt_owner*>(other->getUserPointer());
    if (!own) return 0;
    collider_slot* s = nullptr;
    if (!own->is_body) {
      s = static_cast<collider_slot*>(const_cast<bt_owner*>(own));
    } else {
      const auto* b = static_cast<const body_slot*>(own);
      if (b->children.empty()) return 0;
      if (!b->compound)
        s = b->children[0];
      else if (index >= 0 && static_cast<std::size_t>(index) < b->children.size())
        s = b->children[static_cast<std::size_t>(index)];
    }
    // A compound child index out of range leaves s null and is dropped here. The stamp is set only
    // after acceptance.
    if (!s || s->query_stamp == stamp || !accepts(*s, mask, hit_triggers)) return 0;
    s->query_stamp = stamp;
    out.push_back(s->comp);
    return 0;
  }
};

// Clamps a query ray; false when there is nothing to cast.
bool prepare_ray(const vec3& origin, const vec3& direction, float max_distance, btVector3& from, btVector3& to,
                 float& length) {
  const float len = glm::length(direction);
  // Checking the length covers all three direction components. An infinite max_distance is
  // allowed, since it is clamped below; only NaN is refused.
  if (!all_finite(len, origin.x, origin.y, origin.z) || std::isnan(max_distance)) {
    log::error("physics: a ray cast was given a non-finite origin, direction or distance; it hits nothing");
    return false;
  }
  // A zero direction or a distance of zero or less is a quiet miss, with no log entry.
  if (len < 1e-12f || !(max_distance > 0.0f)) return false;
  length = std::min(max_distance, max_ray_distance);
  from = to_bt(origin);
  // The direction need not be unit length. With direction (0, 0, 2) and length 10, the factor is
  // 10 / 2 = 5 and the ray ends 10 units from the origin.
  to = to_bt(origin + direction * (length / len));
  return true;
}

}  // namespace

// Turns a raw result into the caller's record. The length must be the one prepare_ray returned,
// after clamping, or the distance will not match the point: fraction 0.25 of a 40 unit ray is 10.
// Texture coordinates stay zero at each early return below.
void world::fill_hit(ray_hit& hit, const collider_slot& s, const btVector3& from, const btVector3& to, float fraction,
                     const btVector3& normal, int triangle, float length) const {
  const btVector3 point = from.lerp(to, fraction);
  hit.point = to_km(point);
  const float nl = normal.length();
  hit.normal = nl > 0.0f ? to_km(normal / nl) : vec3(0.0f);
  hit.distance = fraction * length;
  hit.collider = ref<component>(s.comp);
  hit.object = ref<game_object>(s.obj);
  hit.texture_coord = vec2(0.0f);
  const collision_mesh* m = s.desc.mesh.get();
  // Interpolation needs exactly one uv per mesh point, because both arrays are read with the same
  // indices.
  if (triangle < 0 || !m || m->uvs.size() != m->points.size() || !s.object) return;
  // Three indices make a triangle, so triangle 2 starts at index 6 and uses 6, 7 and 8.
  const std::size_t t = static_cast<std::size_t>(triangle) * 3;
  if (t + 2 >= m->triangles.size()) return;
  // Barycentric weights of the hit point in the triangle, in the mesh's own (unscaled) space.
  const btVector3 local =
      s.object->getWorldTransform().invXform(point) / to_bt(glm::max(glm::abs(s.built_scale), vec3(1e-6f)));
  const vec3 p = to_km(local);
  const std::uint32_t i0 = m->triangles[t], i1 = m->triangles[t + 1], i2 = m->triangles[t + 2];
  const vec3 a = m->points[i0], b = m->points[i1], c = m->points[i2];
  const vec3 v0 = b - a, v1 = c - a, v2 = p - a;
  const float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
  const float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
  const float denom = d00 * d11 - d01 * d01;
  // The denominator is the square of twice the triangle's area, so a sliver with almost no area
  // would divide by nearly zero.
  if (std::abs(denom) < 1e-20f) return;
  const float v = (d11 * d20 - d01 * d21) / denom;
  const float w = (d00 * d21 - d01 * d20) / denom;
  // The weights sum to 1. For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,0.5,0), v is
  // 0.25, w is 0.5 and u is 0.25.
  const float u = 1.0f - v - w;
  hit.texture_coord = m->uvs[i0] * u + m->uvs[i1] * v + m->uvs[i2] * w;
}

bool world::raycast(const vec3& origin, const vec3& direction, ray_hit& hit, float max_distance, std::uint32_t mask,
                    query_triggers triggers) {
  btVector3 from, to;
  float length = 0.0f;
  // On any miss, the caller's hit record is left untouched.
  if (!prepare_ray(origin, direction, max_distance, from, to, length)) return false;
  flush_if_needed();
  closest_ray cb(mask, triggers == query_triggers::collide);
  dyn->rayTest(from, to, cb);
  if (!cb.slot) return false;
  fill_hit(hit, *cb.slot, from, to, cb.m_closestHitFraction, cb.normal, cb.triangle, length);
  return true;
}

std::size_t world::raycast_all(const vec3& origin, const vec3& direction, std::vector<ray_hit>& hits,
                               float max_distance, std::uint32_t mask, query_triggers triggers) {
  // Cleared before validation, so a refused ray also leaves the caller with an empty list.
  hits.clear();
  btVector3 from, to;
  float length = 0.0f;
  if (!prepare_ray(origin, direction, max_distance, from, to, length)) return 0;
  flush_if_needed();
  // The scratch list is a member reused between calls, so its storage is not allocated afresh each
  // time.
  scratch_hits.clear();
  every_ray cb(mask, triggers == query_triggers::collide, scratch_hits);
  dyn->rayTest(from, to, cb);
  // Nearest first is both the result order and what makes the pass below keep the right hit per
  // collider.
  std::sort(scratch_hits.begin(), scratch_hits.end(),
            [](const raw_hit& a, const raw_hit& b) { return a.fraction < b.fraction; });
  // One hit per collider, its nearest.
  const std::uint32_t stamp = ++query_stamp;
  // If collider A is hit at 0.2 and 0.6 and B at 0.4, the result is A at 0.2, then B at 0.4.
  for (const raw_hit& h : scratch_hits) {
    if (h.slot->query_stamp == stamp) continue;
    h.slot->query_stamp = stamp;
    hits.emplace_back();
    fill_hit(hits.back(), *h.slot, from, to, h.fraction, h.normal, h.triangle, length);
  }
  return hits.size();
}

std::size_t world::overlap_sphere(const vec3& center, float radius, std::vector<collider*>& out, std::uint32_t mask,
                                  query_triggers triggers) {
  out.clear();
  if (!all_finite(center.x, center.y, center.z, radius) || radius < 0.0f) {
    log::error("physics: overlap_sphere was given a non-finite centre or a bad radius ({}); it finds nothing", radius);
    return 0;
  }
  flush_if_needed();
  // Radius zero is valid input and acts as a tiny sphere of 0.0001, which makes this a point test.
  probe_sphere->setUnscaledRadius(std::max(radius, 1e-4f));
  probe->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  // Raising the shared counter gives this query a stamp of its own, so marks from earlier queries
  // need no clearing.
  sphere_overlap cb(probe.get(), mask, triggers == query_triggers::collide, ++query_stamp, out);
  dyn->contactTest(probe.get(), cb);
  return out.size();
}

}  // namespace km::physics::detail
