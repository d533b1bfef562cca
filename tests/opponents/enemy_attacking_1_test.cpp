/*
 * Checks how a soldier takes its cover and fires from it. Each test saves a cover with
 * SaveNextPosition, which decides between guarding and pacing, and most then give the alert, which
 * chooses the run, the dive or going prone. The fixture steps the engine frame by frame and notes
 * when each new bullet appears, so bursts can be timed from the recorded shots. The later tests
 * cover death in mid burst, a repeated alert and the end of the level.
 */
#include "opponents/enemy_attacking_1.h"

#include <set>

#include "opponents/enemy_bullet_mover.h"
#include "opponents/enemy_damage.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_attacking_1;
using kestrelmoor::GameManager;

// A soldier of the game's content at the origin facing +Z, the player 30 units ahead, the
// HUD, and a watch on the bullets that leave the gun.
class soldier_behaviour_test : public opponents_test {
 protected:
  soldier_behaviour_test() {
    km::game_object& p = player_body(km::vec3(0, 1.5f, 30));
    player_hits_ = p.add_component<opponent_message_record>();
    hud_ = &make_hud();
    soldier_ =
        km::instantiate(content_template("templates/soldiers/soldier_olive.json"), km::vec3(0.0f), km::identity());
    ai_ = soldier_->get_component<enemy_attacking_1>();
    anim_ = soldier_->get_component<km::animator>();
    // The burst rules are timed here with pauses of their own, whatever the content tunes.
    ai_->fire_rate_min = 0.2f;
    ai_->fire_rate_max = 0.5f;
  }

  km::game_object& cover_at(km::vec3 at) { return object("Cover", nullptr, at); }

  // Runs frames, noting the game time at which each bullet appeared.
  void run(float s) {
    // Adding 0.5 rounds to the nearest whole frame; without it, a product such as 179.99 would be
    // cut to 179 frames.
    const int n = static_cast<int>(s * 60.0f + 0.5f);
    for (int i = 0; i < n; ++i) {
      frames(1);
      for (const auto& o : e().objects()) {
        if (o->destroy_pending() || o->get_component<kestrelmoor::enemy_bullet_mover>() == nullptr) continue;
        if (!o->visible_to_lookups()) continue;
        // A bullet lives for many frames, but its creation serial enters the set only once, so it
        // gives one shot time. That time is exact to a frame.
        if (seen_.insert(o->creation_serial()).second) shots_.push_back(now());
      }
    }
  }
  // Runs until the soldier has reached its cover; the time it took.
  double run_to_cover(float limit = 10.0f) {
    // Steps through run, so bullets fired meanwhile are still recorded. If the soldier is not
    // running it returns 0; if it never arrives, about the limit.
    const double from = now();
    while (ai_->can_run && now() < from + limit) run(1.0f / 60.0f);
    return now() - from;
  }

  opponent_message_record* player_hits_ = nullptr;
  kestrelmoor::InGameGUI* hud_ = nullptr;
  km::game_object* soldier_ = nullptr;
  enemy_attacking_1* ai_ = nullptr;
  km::animator* anim_ = nullptr;
  std::set<std::uint64_t> seen_;
  std::vector<double> shots_;
};

TEST_F(soldier_behaviour_test, the_cover_s_distance_chooses_the_run_the_dive_or_going_prone) {
  struct row {
    const char* what;
    float distance;
    const char* flag;
    float speed;           // after the alert
    const char* gun_pose;  // the pose the gun takes
    // The windows follow from distance and speed, with arrival about 0.1 units short. Dive: 4.9 /
    // 5 = 0.98 s. Prone: 0.4 / 0.5 = 0.8 s. Run: 29.9 / 5 = 5.98 s.
    double arrival_min, arrival_max;
  };
  const row rows[] = {
      {"dive", 5.0f, "dive", 5.0f, "GunCrouch", 0.9, 1.05},
      {"prone", 0.5f, "prone", 0.5f, "GunStand", 0.75, 0.85},
      {"run", 30.0f, "run", 5.0f, "GunStand", 5.9, 6.05},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row works with a fresh soldier at the origin, so the flags and the position left by the
    // previous row don't carry over.
    soldier_ =
        km::instantiate(content_template("templates/soldiers/soldier_olive.json"), km::vec3(0.0f), km::identity());
    ai_ = soldier_->get_component<enemy_attacking_1>();
    anim_ = soldier_->get_component<km::animator>();
    km::game_object& cover = cover_at(km::vec3(0, 0, r.distance));
    ai_->SaveNextPosition(&cover);
    frames(1);
    ai_->StartMovingToTheDesiredPostition();
    EXPECT_TRUE(anim_->get_bool(r.flag));
    EXPECT_FLOAT_EQ(ai_->speed, r.speed);
    km::transform* pose =
        soldier_->tf().find(std::string("Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/") + r.gun_pose);
    ASSERT_NE(pose, nullptr);
    // Compares rotations in world space: the gun must be turned like the pose object found under
    // the right hand.
    EXPECT_TRUE(km::same_rotation(ai_->gun->tf().rotation(), pose->rotation(), 1e-4f));
    const double took = run_to_cover();
    EXPECT_GE(took, r.arrival_min);
    EXPECT_LE(took, r.arrival_max);
    EXPECT_LT(km::distance(soldier_->tf().position(), cover.tf().position()), 0.1f);
    e().destroy(*soldier_);
    frames(1);
  }
}

TEST_F(soldier_behaviour_test, bursts_of_three_follow_the_arrival_after_a_short_pause_and_repeat) {
  ai_->SaveNextPosition(&cover_at(km::vec3(0, 0, 5)));
  frames(1);
  ai_->StartMovingToTheDesiredPostition();
  run_to_cover();
  const double arrived = now();
  // Long enough for two bursts even with the longest pauses: the third shot then comes at about
  // 0.7 s and the sixth at about 1.5 s.
  run(3.0f);
  ASSERT_GE(shots_.size(), 6u);
  EXPECT_GE(shots_[0] - arrived, 0.2 - 1e-6);
  EXPECT_LE(shots_[0] - arrived, 0.5 + 1.0 / 60.0);
  for (int i : {1, 2}) EXPECT_NEAR(shots_[i] - shots_[i - 1], 0.1, 1.0 / 60.0 + 1e-6) << i;
  // The next burst: after the third shot's 0.1 s, a new pause of 0.2 to 0.5 s.
  EXPECT_GE(shots_[3] - shots_[2], 0.3 - 1e-6);
  // The longest gap is 0.1 s after the third shot plus a pause of 0.5 s. The three extra frames
  // allow for waits that end only on a frame.
  EXPECT_LE(shots_[3] - shots_[2], 0.6 + 3.0 / 60.0);
  // A shot is not a wound: the HUD hears nothing from the soldier (the bar shows what the
  // player's own components report), and only the bullets that land near the player send him
  // "ChangeHealth" with the negated damage as a real number.
  EXPECT_EQ(hud_->player_health, 100);
  EXPECT_LE(player_hits_->count("ChangeHealth(-1)"), static_cast<int>(shots_.size()));
  // Equal counts mean that no health message carried any amount other than -1.
  EXPECT_EQ(player_hits_->count("ChangeHealth("), player_hits_->count("ChangeHealth(-1)"));
}

TEST_F(soldier_behaviour_test, a_soldier_killed_mid_burst_fires_no_more) {
  ai_->SaveNextPosition(&cover_at(km::vec3(0, 0, 2)));
  frames(1);
  ai_->StartMovingToTheDesiredPostition();
  run_to_cover();
  while (shots_.empty()) run(1.0f / 60.0f);
  // The kill comes as soon as the first bullet is seen, with two shots of the burst still to come,
  // so a total of one proves that the burst itself was cut short.
  soldier_->get_component<kestrelmoor::enemy_damage>()->damage_is(500.0f);
  run(3.0f);
  EXPECT_EQ(shots_.size(), 1u);
}

TEST_F(soldier_behaviour_test, an_alert_after_arrival_starts_a_second_burst_cycle_beside_the_first) {
  ai_->SaveNextPosition(&cover_at(km::vec3(0, 0, 3)));
  frames(1);
  ai_->StartMovingToTheDesiredPostition();
  run_to_cover();
  run(6.0f);
  const std::size_t one_cycle = shots_.size();
  ai_->StartMovingToTheDesiredPostition();
  // 0.02 s leaves room for a single frame of about 0.017 s.
  EXPECT_LT(run_to_cover(), 0.02) << "already there: it arrives again at once";
  // Only the times are cleared. The serials in seen_ stay, so bullets still in flight are not
  // counted a second time.
  shots_.clear();
  run(6.0f);
  // Two cycles should give about twice the shots; 1.6 leaves room for pauses of varying length.
  EXPECT_GT(static_cast<double>(shots_.size()), 1.6 * static_cast<double>(one_cycle));
}

TEST_F(soldier_behaviour_test, far_cover_makes_it_pace_between_its_post_and_the_cover_until_alerted) {
  // A cover 10.5 units away starts the pacing, while the guarding test below uses 6 units and gets
  // none.
  km::game_object& cover = cover_at(km::vec3(0, 0, 10.5f));
  ai_->SaveNextPosition(&cover);
  EXPECT_TRUE(ai_->can_walk);
  EXPECT_TRUE(anim_->get_bool("run"));
  frames(1);
  seconds(2.0f);
  EXPECT_NEAR(soldier_->tf().position().z, 2.0f, 0.05f) << "one unit a second";
  // Eleven seconds in all at one unit a second: it reaches the cover after roughly 10.5 s and has
  // walked back a short way, so z lies between 8 and 10.4.
  seconds(9.0f);
  EXPECT_LT(soldier_->tf().position().z, 10.4f) << "turned back at the cover";
  EXPECT_GT(soldier_->tf().position().z, 8.0f);
  EXPECT_EQ(ai_->pacing_goal, ai_->start_position);
  EXPECT_TRUE(shots_.empty());

  ai_->StartMovingToTheDesiredPostition();
  EXPECT_FALSE(ai_->can_walk);
  EXPECT_TRUE(ai_->can_run);
  run_to_cover();
  EXPECT_LT(km::distance(soldier_->tf().position(), cover.tf().position()), 0.1f);
}

TEST_F(soldier_behaviour_test, near_cover_keeps_it_guarding_and_facing_the_player) {
  km::game_object& p = *e().find_with_tag("Player");
  // Moves the player to the soldier's side, so that facing him takes a quarter turn from +Z. The
  // 0.99 below allows about 8 degrees, more than the 4 or so by which the player's height tilts
  // the direction.
  p.tf().set_position(km::vec3(20, 1.5f, 0));
  ai_->SaveNextPosition(&cover_at(km::vec3(0, 0, 6)));
  EXPECT_FALSE(ai_->can_walk);
  seconds(2.0f);
  EXPECT_EQ(soldier_->tf().position(), km::vec3(0.0f)) << "it stays at its post";
  const km::vec3 facing = soldier_->tf().forward();
  EXPECT_GT(km::dot(facing, km::normalized(p.tf().position() - soldier_->tf().position())), 0.99f);
}

TEST_F(soldier_behaviour_test, the_end_of_the_level_holds_every_soldier) {
  ai_->SaveNextPosition(&cover_at(km::vec3(0, 0, 4)));
  frames(1);
  ai_->StartMovingToTheDesiredPostition();
  // The flag is static and shared by all tests, so it must be set back. Only EXPECT checks stand
  // in between, and these don't leave the test, so the reset is reached even when one fails.
  GameManager::game_over = true;
  run(3.0f);
  EXPECT_EQ(soldier_->tf().position(), km::vec3(0.0f));
  EXPECT_TRUE(shots_.empty());
  GameManager::game_over = false;
  // The alert given before the hold is still in force: the soldier finishes its way and fires
  // without being told again.
  run_to_cover();
  run(1.0f);
  EXPECT_FALSE(shots_.empty());
}

}  // namespace
}  // namespace km_test
