/*
 * Checks how a TVXFlier picks its destinations: the area's centre first, then points drawn from
 * the box around it. The component is driven frame by frame, and the test watches isMoving flip to
 * tell an arrival from a new departure.
 */
#include "opponents/tvx_flier.h"

#include "opponents_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXFlier;

TEST_F(opponents_test, a_flier_first_flies_to_its_area_s_centre_then_to_random_points_of_the_box) {
  km::game_object& drone = object("Drone", nullptr, km::vec3(10, 5, 0));
  auto* flier = drone.add_component<TVXFlier>();
  flier->flyingAreaCenter = km::vec3(0, 3, 2);  // from where it starts
  flier->flyingAreaSize = km::vec3(4, 2, 6);
  flier->moveDelayRange = km::vec2(1.0f, 2.0f);
  flier->moveSpeed = 6.0f;
  frames(1);
  const km::vec3 centre(10, 8, 2);
  EXPECT_EQ(flier->startPosition, km::vec3(10, 5, 0));
  EXPECT_EQ(flier->flyingAreaCenter, centre) << "the offset becomes a world point at start";
  EXPECT_TRUE(flier->isMoving);
  EXPECT_EQ(flier->moveTarget, centre);

  std::vector<km::vec3> targets;
  bool moving = true;
  // The frame limit keeps a flier that stops for good from hanging the test; the size check after
  // the loop then fails.
  for (int f = 0; f < 60 * 40 && targets.size() < 8; ++f) {
    frames(1);
    if (!flier->isMoving && moving) {
      EXPECT_LE(km::distance(drone.tf().position(), flier->moveTarget), 0.5f) << "arrived";
    }
    if (flier->isMoving && !moving) {
      targets.push_back(flier->moveTarget);
      EXPECT_GE(flier->moveDelayCount, 1.0f);
      EXPECT_LE(flier->moveDelayCount, 2.0f);
    }
    moving = flier->isMoving;
  }
  ASSERT_EQ(targets.size(), 8u);
  bool all_same = true;
  for (const km::vec3& t : targets) {
    // The bounds are half of flyingAreaSize: 4, 2 and 6 give 2, 1 and 3 either side of the centre.
    EXPECT_LE(std::abs(t.x - centre.x), 2.0f);
    EXPECT_LE(std::abs(t.y - centre.y), 1.0f);
    EXPECT_LE(std::abs(t.z - centre.z), 3.0f);
    all_same = all_same && t == targets[0];
  }
  EXPECT_FALSE(all_same) << "each later flight goes to a new point of the box";
}

}  // namespace
}  // namespace km_test
