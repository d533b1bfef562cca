// Queries: ray casts by layer mask and trigger choice, all hits in order, line casts, texture
// coordinates on triangle meshes, sphere overlaps, and changes that queries must see at once.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace km_test {
namespace {

using namespace km::physics;
using km::vec3;

// Along +Z from the origin: a trigger at 2.5, an "Ignore Raycast" box at 4, a default box at 6
// and an enemy-layer box at 10 (each 1 m deep, so their near faces are 0.5 m closer).
class PhysicsRay : public physics_test {
 protected:
  static constexpr int enemy = 8;
  PhysicsRay() {
    wall("Zone", vec3(0, 0, 2.5f), vec3(1.0f), 0, true);
    wall("Ignored", vec3(0, 0, 4), vec3(1.0f), 2);
    wall("Crate", vec3(0, 0, 6), vec3(1.0f), 0);
    wall("Enemy", vec3(0, 0, 10), vec3(1.0f), enemy);
  }
};

TEST_F(PhysicsRay, HitsTheNearestColliderTheMaskAndTriggerChoiceAllow) {
  struct row {
    const char* what;
    std::uint32_t mask;
    query_triggers triggers;
    float max_distance;
    const char* expect;  // nullptr: a miss
    float distance;
  };
  const std::uint32_t all = ~0u;
  const row rows[] = {
      {"default mask hits the trigger first", km::layers::default_raycast_mask, query_triggers::collide, 100, "Zone",
       2.0f},
      {"ignoring triggers goes past the zone and skips layer 2", km::layers::default_raycast_mask,
       query_triggers::ignore, 100, "Crate", 5.5f},
      {"a mask with layer 2 stops at the ignored box", all, query_triggers::ignore, 100, "Ignored", 3.5f},
      {"the enemy layer alone", 1u << enemy, query_triggers::collide, 100, "Enemy", 9.5f},
      {"too short to reach the enemy", 1u << enemy, query_triggers::collide, 9.0f, nullptr, 0},
      {"an empty mask hits nothing", 0u, query_triggers::collide, 100, nullptr, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    km::ray_hit hit;
    const bool got = raycast(vec3(0), vec3(0, 0, 3), hit, r.max_distance, r.mask, r.triggers);
    ASSERT_EQ(got, r.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.object->name(), r.expect);
    EXPECT_EQ(&hit.collider->owner(), hit.object.get());
    EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, r.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.texture_coord, km::vec2(0.0f));
  }
}

TEST_F(PhysicsRay, AllHitsComeNearestFirstOncePerCollider) {
  std::vector<km::ray_hit> hits;
  ASSERT_EQ(raycast_all(vec3(0), vec3(0, 0, 1), hits, 100.0f, ~0u), 4u);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Ignored", "Crate", "Enemy"}));
  EXPECT_TRUE(
      std::is_sorted(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; }));

  EXPECT_EQ(raycast_all(vec3(0), vec3(0, 0, 1), hits, 100.0f, km::layers::default_raycast_mask, query_triggers::ignore),
            2u);
  EXPECT_EQ(raycast_all(vec3(0, 5, 0), vec3(0, 0, 1), hits), 0u);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsRay, LinecastEndsAtItsEndPoint) {
  km::ray_hit hit;
  EXPECT_FALSE(linecast(vec3(0, 0, 4.6f), vec3(0, 0, 5.4f), hit));
  ASSERT_TRUE(linecast(vec3(0, 0, 4.6f), vec3(0, 0, 5.6f), hit));
  EXPECT_EQ(hit.object->name(), "Crate");
  EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
  // From the far side, the first thing met is the enemy's back, seen as its front.
  ASSERT_TRUE(linecast(vec3(0, 0, 20), vec3(0, 0, 0), hit));
  EXPECT_EQ(hit.object->name(), "Enemy");
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
}

TEST_F(PhysicsRay, ChangesReachTheNextQueryWithoutAStep) {
  km::ray_hit hit;
  km::game_object& crate = *e.find_by_name("Crate");
  // A layer change and a trigger switch count at once; so do new and removed colliders.
  crate.set_layer(2);
  ASSERT_TRUE(raycast(vec3(0), vec3(0, 0, 1), hit, 100, km::layers::default_raycast_mask, query_triggers::ignore));
  EXPECT_EQ(hit.object->name(), "Enemy");
  crate.set_layer(0);
  crate.get_component<box_collider>()->set_is_trigger(true);
  ASSERT_TRUE(raycast(vec3(0), vec3(0, 0, 1), hit, 100, km::layers::default_raycast_mask, query_triggers::ignore));
  EXPECT_EQ(hit.object->name(), "Enemy");

  km::game_object& fresh = wall("Fresh", vec3(0, 0, 1), vec3(0.5f));
  ASSERT_TRUE(raycast(vec3(0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.object->name(), "Fresh");
  fresh.set_active(false);
  ASSERT_TRUE(raycast(vec3(0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.object->name(), "Zone");
}

TEST_F(PhysicsRay, MovedStaticCollidersAreHitWhereTheyAreAfterASync) {
  km::game_object& crate = *e.find_by_name("Crate");
  crate.tf().set_position(vec3(0, 3, 6));
  km::ray_hit hit;
  // Transform moves reach the world at a physics step or an explicit sync.
  phys.sync_transforms();
  EXPECT_FALSE(raycast(vec3(0, 0, 5), vec3(0, 0, 1), hit, 2.0f));
  ASSERT_TRUE(raycast(vec3(0, 3, 0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.object->name(), "Crate");
  crate.tf().set_position(vec3(0, 6, 6));
  steps(1);
  ASSERT_TRUE(raycast(vec3(0, 6, 0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.object->name(), "Crate");
}

TEST_F(PhysicsRay, ACollidersOwnRayIgnoresEverythingElse) {
  auto* crate = e.find_by_name("Crate")->get_component<box_collider>();
  km::ray_hit hit;
  ASSERT_TRUE(crate->raycast(vec3(0), vec3(0, 0, 1), hit, 100));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_FALSE(crate->raycast(vec3(0, 2, 0), vec3(0, 0, 1), hit, 100));
}

class PhysicsMesh : public physics_test {};

TEST_F(PhysicsMesh, TriangleMeshHitsReportTheirTextureCoordinate) {
  // A 2 m square in the XY plane facing -Z, UVs (0,0) at the lower left to (1,1) at the upper right.
  auto mesh = std::make_shared<collision_mesh>();
  mesh->points = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  km::game_object& sign = object("Sign", vec3(0, 0, 5));
  sign.tf().set_local_scale(vec3(2, 2, 1));  // 4 m square: UVs stretch with it
  sign.add_component<mesh_collider>()->set_mesh(mesh);

  struct row {
    vec3 origin;
    km::vec2 uv;
  };
  const row rows[] = {{{0, 0, 0}, {0.5f, 0.5f}}, {{-1, -1, 0}, {0.25f, 0.25f}}, {{1.5f, 0.5f, 0}, {0.875f, 0.625f}}};
  for (const row& r : rows) {
    SCOPED_TRACE(fmt::format("ray from ({}, {})", r.origin.x, r.origin.y));
    km::ray_hit hit;
    ASSERT_TRUE(raycast(r.origin, vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.texture_coord.x, r.uv.x, 1e-3f);
    EXPECT_NEAR(hit.texture_coord.y, r.uv.y, 1e-3f);
  }
  // Back faces are not hit, and outside the square there is nothing.
  km::ray_hit hit;
  EXPECT_FALSE(raycast(vec3(0, 0, 10), vec3(0, 0, -1), hit));
  EXPECT_FALSE(raycast(vec3(2.5f, 0, 0), vec3(0, 0, 1), hit));
}

class PhysicsOverlap : public physics_test {
 protected:
  PhysicsOverlap() {
    wall("Near", vec3(2, 0, 0), vec3(1.0f));                  // faces at 1.5
    wall("Far", vec3(6, 0, 0), vec3(1.0f));                   // faces at 5.5
    wall("Zone", vec3(0, 3, 0), vec3(1.0f), 0, true);         // faces at 2.5
    wall("Hidden", vec3(-2, 0, 0), vec3(1.0f), 2);            // faces at 1.5
    km::game_object& crate = object("Crate", vec3(0, 0, 4));  // a body with two parts
    km::game_object& lid = object("Lid", vec3(0, 1, 4));
    lid.tf().set_parent(&crate.tf());
    box(crate);
    box(lid);
    body(crate).set_use_gravity(false);
  }
  std::vector<std::string> names(vec3 c, float r, std::uint32_t mask, query_triggers t) {
    std::vector<collider*> found;
    overlap_sphere(c, r, found, mask, t);
    std::vector<std::string> out;
    for (collider* col : found) out.push_back(col->owner().name());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PhysicsOverlap, FindsEachColliderWithinTheRadiusOnce) {
  using names_t = std::vector<std::string>;
  const std::uint32_t def = km::layers::default_raycast_mask;
  EXPECT_EQ(names(vec3(0), 1.4f, def, query_triggers::collide), names_t{});
  EXPECT_EQ(names(vec3(0), 1.6f, def, query_triggers::collide), names_t{"Near"});
  EXPECT_EQ(names(vec3(0), 1.6f, ~0u, query_triggers::collide), (names_t{"Hidden", "Near"}));
  EXPECT_EQ(names(vec3(0), 2.6f, def, query_triggers::collide), (names_t{"Near", "Zone"}));
  EXPECT_EQ(names(vec3(0), 2.6f, def, query_triggers::ignore), names_t{"Near"});
  // The body's parts are told apart: the lid reaches higher than the crate.
  EXPECT_EQ(names(vec3(0, 2.2f, 4), 0.8f, def, query_triggers::collide), names_t{"Lid"});
  EXPECT_EQ(names(vec3(0, 0.5f, 4), 0.2f, def, query_triggers::collide), (names_t{"Crate", "Lid"}));
  EXPECT_EQ(names(vec3(2, 0, 0), 40.0f, def, query_triggers::collide),
            (names_t{"Crate", "Far", "Lid", "Near", "Zone"}));
}

}  // namespace
}  // namespace km_test
