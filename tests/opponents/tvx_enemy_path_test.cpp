#include "opponents/tvx_enemy_path.h"

#include "opponents_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXEnemyPath;

struct path_case {
  const char* name;
  int points;  // P0 (where it starts), P1, P2 of a right-angled track
  bool pingpong;
  std::vector<int> visits;  // the points walked to, in order
};

class enemy_path_test : public opponents_test, public ::testing::WithParamInterface<path_case> {};

// Each walk starts the moment the pause before it has run out: at once for the first, then a
// fresh draw from moveDelayRange after every arrival.
TEST_P(enemy_path_test, the_walk_visits_the_points_in_order_with_a_fresh_pause_at_each) {
  const path_case& c = GetParam();
  const km::vec3 at[] = {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}};
  km::game_object& walker = object("Walker", nullptr, at[0]);
  auto* path = walker.add_component<TVXEnemyPath>();
  for (int i = 0; i < c.points; ++i) path->pathPoints.emplace_back(&object("P" + std::to_string(i), nullptr, at[i]));
  path->moveSpeed = 12.0f;
  path->moveDelayRange = km::vec2(2.0f, 4.0f);
  path->pingpongPath = c.pingpong;

  // A walk starts in the frame its pause is drawn again; it has arrived on the first frame after
  // that in which it is not moving (the same frame, for a point it already stands on).
  std::vector<int> visits;
  std::vector<double> starts, arrivals;
  float drawn = path->moveDelayCount;
  for (int f = 0; f < 60 * 60 && arrivals.size() < c.visits.size(); ++f) {
    frames(1);
    if (path->moveDelayCount > drawn) {
      visits.push_back(path->currentPathPoint);
      starts.push_back(now());
      const km::vec3 target = at[path->currentPathPoint];
      if (km::distance(walker.tf().position(), target) > 0.6f) {
        EXPECT_GT(km::dot(walker.tf().forward(), km::normalized(target - walker.tf().position())), 0.99f)
            << "it turns to the point it walks to";
      }
    }
    if (!path->isMoving && arrivals.size() < starts.size()) {
      arrivals.push_back(now());
      EXPECT_LE(km::distance(walker.tf().position(), at[path->currentPathPoint]), 0.5f);
    }
    drawn = path->moveDelayCount;
  }
  EXPECT_EQ(visits, c.visits);
  ASSERT_FALSE(starts.empty());
  EXPECT_LE(starts[0], 2 * frame_dt) << "the first walk starts at once";
  for (std::size_t i = 1; i < starts.size() && i - 1 < arrivals.size(); ++i) {
    const double pause = starts[i] - arrivals[i - 1];
    // A point it already stands on is reached within a frame, so the pause runs from then.
    EXPECT_GE(pause, 2.0 - 2 * frame_dt) << i;
    EXPECT_LE(pause, 4.0 + 2 * frame_dt) << i;
  }
  EXPECT_EQ(path->startPosition, at[0]);
}

INSTANTIATE_TEST_SUITE_P(enemy_path, enemy_path_test,
                         ::testing::Values(path_case{"round_three_points", 3, false, {1, 2, 0, 1}},
                                           path_case{"one_point_kept", 1, false, {0, 0, 0}},
                                           path_case{"back_and_forth", 3, true, {1, 2, 1, 0, 1}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(opponents_test, an_empty_path_keeps_the_enemy_where_it_stands) {
  km::game_object& walker = object("Walker", nullptr, km::vec3(1, 2, 3));
  auto* path = walker.add_component<TVXEnemyPath>();
  seconds(3.0f);
  EXPECT_FALSE(path->isMoving);
  EXPECT_EQ(walker.tf().position(), km::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(path->moveDelayCount, 0.0f) << "no pause runs without points";
}

}  // namespace
}  // namespace km_test
