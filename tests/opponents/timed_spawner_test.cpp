/*
 * Runs a spawner through simulated time and inspects the objects it leaves in the scene. The
 * builder gives it a two-second interval and a template whose copies carry the "Enemy" tag,
 * because the limit is counted by that tag. The tests then advance frames or seconds and find the
 * copies by their clone name, so the template name and the search string must agree.
 */
#include "opponents/spawner.h"

#include "opponents_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace km_test {
namespace {

using kestrelmoor::Spawner;

class timed_spawner_test : public opponents_test {
 protected:
  Spawner& spawner(float count, int radius, km::game_object* parent = nullptr) {
    km::game_object& o = object("Spawner", nullptr, km::vec3(5, 0, 5));
    o.add_component<km::mesh_renderer>();
    auto* s = o.add_component<Spawner>();
    s->ObjectSpawn = make_template("Drop", [](km::game_object& p) { p.set_tag("Enemy"); });
    s->TimeSpawn = 2.0f;
    s->ObjectCount = count;
    s->Radiun = radius;
    s->parent = parent;
    return *s;
  }
  std::vector<km::game_object*> drops() {
    std::vector<km::game_object*> out;
    // An object marked for destruction may still be listed, so it is left out; otherwise a
    // destroyed drop would hide its replacement in the count.
    for (const auto& o : e().objects())
      if (o->name() == "Drop(Clone)" && !o->destroy_pending()) out.push_back(o.get());
    return out;
  }
};

TEST_F(timed_spawner_test, it_drops_one_every_interval_above_itself_until_enough_enemies_are_about) {
  Spawner& s = spawner(3, 2);
  frames(1);
  EXPECT_FALSE(s.owner().get_component<km::mesh_renderer>()->enabled()) << "the spawner itself is not drawn";
  seconds(1.9f);
  EXPECT_TRUE(drops().empty());
  seconds(0.2f);
  ASSERT_EQ(drops().size(), 1u);
  seconds(2.0f);
  EXPECT_EQ(drops().size(), 2u);
  seconds(2.0f);
  EXPECT_EQ(drops().size(), 3u);
  seconds(6.0f);
  EXPECT_EQ(drops().size(), 3u) << "three objects tagged \"Enemy\" are enough";
  for (km::game_object* d : drops()) {
    const km::vec3 off = d->tf().position() - s.tf().position();
    EXPECT_EQ(off.y, 20.0f);
    // With a radius of 2 the accepted offsets run from -2 to 1, so the upper end is exclusive on
    // both axes.
    EXPECT_GE(off.x, -2.0f);
    EXPECT_LE(off.x, 1.0f);
    EXPECT_GE(off.z, -2.0f);
    EXPECT_LE(off.z, 1.0f);
    const float scale = d->tf().local_scale().x;
    EXPECT_EQ(scale, std::floor(scale));
    EXPECT_GE(scale, 5.0f);
    EXPECT_LE(scale, 19.0f);
    EXPECT_EQ(d->tf().local_scale(), km::vec3(scale));
  }
  e().destroy(*drops()[0]);
  seconds(0.1f);
  EXPECT_EQ(drops().size(), 3u) << "the interval since the last drop had run out: one comes at once";
}

TEST_F(timed_spawner_test, drops_hang_under_the_given_parent) {
  km::game_object& holder = object("Holder");
  spawner(1, 0, &holder);
  seconds(2.1f);
  ASSERT_EQ(drops().size(), 1u);
  EXPECT_EQ(drops()[0]->parent(), &holder);
}

}  // namespace
}  // namespace km_test
