/*
 * Builds bullet holes and a timed puff on a running engine and checks how their placement, size
 * and lifetime change with time. Both tests create an object inactive, set its component's fields
 * and then call activate_built, so the component starts with the test's values. The clock then
 * moves in frames of a sixtieth of a second, and each deadline is checked just before and just
 * after it is due.
 */
#include "level/support/tvx_bullet_hole.h"

#include "level/support/tvx_remove_after_time.h"
#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXBulletHole;
using Tavix::TVXRemoveAfterTime;

TEST_F(support_test, a_bullet_hole_takes_a_random_roll_and_size_then_shrinks_away_after_its_delay) {
  std::vector<float> rolls, sizes;
  std::vector<km::game_object*> holes;
  for (int i = 0; i < 12; ++i) {
    km::game_object& o = e().create_object_inactive("Hole", &e().active_scene());
    // Marks the object active without starting anything yet; the components start at
    // activate_built, after their fields have been set.
    km::engine::set_active_quietly(o, true);
    o.tf().set_local_scale(km::vec3(0.1f));
    auto* h = o.add_component<TVXBulletHole>();
    h->rotationRange = km::vec2(10, 50);
    h->scaleRange = km::vec2(0.5f, 2.0f);
    h->scaleOutDelay = 2.0f;
    h->scaleOutSpeed = 5.0f;
    e().activate_built(o);
    holes.push_back(&o);
  }
  frames(1);
  for (km::game_object* o : holes) {
    const km::vec3 euler = o->tf().local_euler_angles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 0.0f, 1e-3f);
    EXPECT_GE(euler.z, 10.0f - 1e-3f);
    EXPECT_LE(euler.z, 50.0f + 1e-3f);
    const km::vec3 s = o->tf().local_scale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_FLOAT_EQ(s.x, s.z) << "the same factor on every axis";
    // The scale factor multiplies the authored scale of 0.1, so 0.5 to 2.0 gives 0.05 to 0.2.
    EXPECT_GE(s.x, 0.05f - 1e-6f);
    EXPECT_LE(s.x, 0.2f + 1e-6f);
    rolls.push_back(euler.z);
    sizes.push_back(s.x);
  }
  // Twelve holes that all drew the same value would pass the range checks, so the smallest and
  // largest draw must differ.
  EXPECT_NE(*std::min_element(rolls.begin(), rolls.end()), *std::max_element(rolls.begin(), rolls.end()));
  EXPECT_NE(*std::min_element(sizes.begin(), sizes.end()), *std::max_element(sizes.begin(), sizes.end()));

  seconds(1.9f);
  EXPECT_FLOAT_EQ(holes[0]->tf().local_scale().x, sizes[0]) << "untouched until the delay has run out";
  seconds(0.2f);
  const float shrinking = holes[0]->tf().local_scale().x;
  EXPECT_LT(shrinking, sizes[0]);
  // Each frame takes frame time x scaleOutSpeed of what is left.
  frames(1);
  // At 60 frames a second and speed 5, a frame removes 5/60 of the remaining scale: 0.12 becomes
  // 0.11.
  EXPECT_NEAR(holes[0]->tf().local_scale().x, shrinking * (1.0f - 5.0f / 60.0f), 1e-5f);
  seconds(20.0f);
  EXPECT_EQ(holes[0]->tf().local_scale(), km::vec3(0.0f)) << "gone to nothing";
  EXPECT_TRUE(holes[0]->active_self()) << "the object itself stays";
}

TEST_F(support_test, remove_after_time_removes_its_object_that_many_game_seconds_after_it_starts) {
  km::game_object& o = e().create_object_inactive("Puff", &e().active_scene());
  km::engine::set_active_quietly(o, true);
  o.add_component<TVXRemoveAfterTime>()->removeAfterTime = 1.5f;
  make("Child", "Untagged", &o);
  e().activate_built(o);
  const km::ref<km::game_object> puff(&o);
  frames(1);
  e().set_time_scale(0.5f);  // game seconds: slow motion stretches it
  // At half speed 2.9 real seconds are 1.45 game seconds, still short of 1.5 with the first
  // full-speed frame added; the next 0.2 adds 0.1 and passes it.
  seconds(2.9f);
  EXPECT_TRUE(puff);
  seconds(0.2f);
  EXPECT_FALSE(puff);
  EXPECT_EQ(e().find_by_name("Child"), nullptr);
}

}  // namespace
}  // namespace km_test
