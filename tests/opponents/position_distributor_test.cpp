#include "opponents/position_distributor.h"

#include <set>

#include "opponents/dest_positions.h"
#include "opponents/enemy_movement1.h"
#include "opponents/enemy_movement2.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_movement1;
using kestrelmoor::enemy_movement2;

// Soldiers that never start (no frame runs): only the hand-overs of points are under test.
class reservation_test : public wave_test {
 protected:
  enemy_movement1& runner(const char* name) {
    km::game_object& o = object(name);
    auto* m = o.add_component<enemy_movement1>();
    m->set_enabled(false);
    return *m;
  }
  enemy_movement2& walker(const char* name) {
    km::game_object& o = object(name);
    auto* m = o.add_component<enemy_movement2>();
    m->set_enabled(false);
    m->distributor = distributor_;  // found before its first frame, which never comes here
    return *m;
  }
};

TEST_F(reservation_test, two_soldiers_and_three_points_always_swap_into_the_one_nobody_holds) {
  auto& d = wandering(3);
  enemy_movement1& a = runner("A");
  enemy_movement1& b = runner("B");
  d.get_random_position(&a, -1);
  d.get_random_position(&b, -1);
  ASSERT_NE(a.wander_index, b.wander_index);
  for (int turn = 0; turn < 20; ++turn) {
    enemy_movement1& mover = turn % 2 == 0 ? a : b;
    const enemy_movement1& other = turn % 2 == 0 ? b : a;
    const int before = mover.wander_index;
    const int free_one = 3 - a.wander_index - b.wander_index;
    d.get_random_position(&mover, before);
    EXPECT_EQ(mover.wander_index, free_one) << "turn " << turn;
    EXPECT_EQ(mover.wander_point.get(), d.wandering_pos[free_one].get());
    EXPECT_FALSE(d.wandering().is_taken(before));
    EXPECT_TRUE(d.wandering().is_taken(other.wander_index));
  }
}

TEST_F(reservation_test, firing_points_go_to_distinct_soldiers_and_none_is_handed_out_when_all_are_held) {
  auto& d = firing(3);
  std::vector<enemy_movement1*> soldiers;
  std::set<int> held;
  for (const char* n : {"A", "B", "C"}) {
    enemy_movement1& m = runner(n);
    d.get_random_position_for_firing(&m, -1);
    EXPECT_TRUE(held.insert(m.firing_index).second) << n << " got a point already held";
    soldiers.push_back(&m);
  }
  // A fourth soldier: every point is held, so the draw would never end; it gets nothing.
  enemy_movement1& late = runner("D");
  d.get_random_position_for_firing(&late, -1);
  EXPECT_EQ(late.firing_index, -1);
  // A soldier asking for its next point while all others are held keeps the one it has.
  const int kept = soldiers[0]->firing_index;
  d.get_random_position_for_firing(soldiers[0], kept);
  EXPECT_EQ(soldiers[0]->firing_index, kept);
  EXPECT_TRUE(d.firing().is_taken(kept));
  // A dead soldier's point is free again for the late one.
  d.release_firing_pos(soldiers[1]->firing_index);
  d.get_random_position_for_firing(&late, -1);
  EXPECT_EQ(late.firing_index, soldiers[1]->firing_index);
}

TEST_F(reservation_test, a_walker_given_a_held_point_asks_again_and_with_none_free_waits_instead_of_recursing) {
  auto& d = wandering(2);
  enemy_movement2& a = walker("A");
  enemy_movement2& b = walker("B");
  d.get_random_pos_2(&a, -1);
  ASSERT_NE(a.mover_pos_number, -1);
  d.get_random_pos_2(&b, -1);  // lands on the free one, directly or after asking again
  ASSERT_NE(b.mover_pos_number, -1);
  EXPECT_NE(a.mover_pos_number, b.mover_pos_number);

  enemy_movement2& c = walker("C");
  d.get_random_pos_2(&c, -1);
  EXPECT_EQ(c.mover_pos_number, -1);
  EXPECT_TRUE(c.is_invoking("request_for_next_pos"));

  // Its previous point is given up before the draw, so a walker may draw it again.
  const int had = a.mover_pos_number;
  d.get_random_pos_2(&a, had);
  EXPECT_EQ(a.mover_pos_number, had);
}

struct release_case {
  const char* name;
  int index;
  bool clears;
};

class release_test : public reservation_test, public ::testing::WithParamInterface<release_case> {};

TEST_P(release_test, only_an_index_inside_the_list_is_released) {
  auto& d = wandering(3);
  for (int i = 0; i < 3; ++i) d.wandering().set_taken(i, true);
  d.release_wand_pos(GetParam().index);
  EXPECT_EQ(d.wandering().free_count(), GetParam().clears ? 1 : 0);
  EXPECT_EQ(d.pos_free_lock_wand.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(indices, release_test,
                         ::testing::Values(release_case{"first", 0, true}, release_case{"last", 2, true},
                                           release_case{"none", -1, false}, release_case{"past_the_end", 3, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km_test
