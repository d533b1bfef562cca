// The golden bullet of the game's content, fired at a soldier stand-in: the plain flight's slow
// motion and its length in game time, the killing blow, the camera's return and what it gives
// back (time scale 1, the golden flag down, the scope as the player left it); the x-ray
// variant's staged time scale, bones and blood; and every way a flight can lose its target
// (removed mid-flight, never given, not a soldier, the bullet itself removed), each of which
// must still give the game back.
#include <gtest/gtest.h>

#include <algorithm>

#include "killcam/go_back_to_player.h"
#include "killcam_fixture.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace km_test {
namespace {

using kestrelmoor::golden_effect_controller;
using kestrelmoor::golden_effect_controller_xray;

bool golden() { return golden_effect_controller::is_golden_bullet; }

class GoldenBullet : public killcam_test {};

TEST_F(GoldenBullet, ThePlainFlightSlowsTimeKillsAndGivesTheGameBack) {
  ASSERT_FALSE(golden());
  ASSERT_NE(fire(plain_bullet, soldier_), nullptr);
  // From its creation: half speed, the flag up, the soldiers told to stop.
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.5f);
  EXPECT_TRUE(golden());
  EXPECT_EQ(soldier_rec_->count("golden_shot_stop_navmesh_agent"), 1);

  frames(1);
  ASSERT_NE(flight(), nullptr);
  EXPECT_TRUE(flight()->start_movement);
  // The camera's clip of 2.9 s gives a flight of 0.2 game seconds.
  EXPECT_NEAR(flight()->time_of_lerper, 0.2f, 1e-4f);
  EXPECT_EQ(voice_rec_->heard, std::vector<std::string>{"play_golden_shot"});

  const std::vector<frame_log> log = run_kill_cam();
  ASSERT_FALSE(log.empty());
  const auto impact = std::find_if(log.begin(), log.end(), [](const frame_log& f) { return !f.bullet; });
  ASSERT_NE(impact, log.end());
  // While flying the time scale eases from 0.5 toward 0.1 and the flag stays up.
  for (auto f = log.begin(); f != impact; ++f) {
    EXPECT_LE(f->time_scale, 0.5f);
    EXPECT_GE(f->time_scale, 0.1f);
    EXPECT_TRUE(f->golden);
  }
  // 0.2 game seconds from the first frame of flight, whatever the time scale did meanwhile.
  EXPECT_NEAR(impact->flown, 0.2, 0.01);
  EXPECT_EQ(soldier_rec_->heard.back(), "damage_is(10000)");
  EXPECT_EQ(soldier_rec_->count("damage_is"), 1);
  // The camera flies home at half speed with the flag still up, then ends the kill cam.
  EXPECT_TRUE(impact->camera);
  EXPECT_FLOAT_EQ(impact->time_scale, 0.5f);
  EXPECT_TRUE(impact->golden);
  EXPECT_FALSE(log.back().camera);
  EXPECT_FALSE(log.back().golden);
  EXPECT_FLOAT_EQ(log.back().time_scale, 1.0f);
  // The scope was down at the shot: the camera's return raises it.
  EXPECT_EQ(player_rec_->count("zoom_pressed"), 1);
  EXPECT_TRUE(kestrelmoor::Gun::Zooming);
  // Nothing of the bullet is left behind: its sound source goes after the impact sound.
  seconds(1.0f);
  EXPECT_EQ(count_named("Audio"), 0u);
  EXPECT_EQ(count_named("Muzzle"), 0u);
  EXPECT_EQ(count_named("Barrel"), 0u);
  EXPECT_EQ(count_named("SettlePoint"), 0u);
}

TEST_F(GoldenBullet, WithTheScopeUpItIsLoweredForTheReturnAndRaisedAtTheEnd) {
  kestrelmoor::Gun::Zooming = true;
  scope_->set_active(true);
  ASSERT_NE(fire(plain_bullet, soldier_), nullptr);
  EXPECT_FALSE(scope_->active_self()) << "the scope overlay is hidden while the bullet flies";
  std::vector<bool> zooming;
  for (int i = 0; i < 60 * 30 && count_named("KillCam") + count_named("GoldenBullet(Clone)") > 0; ++i) {
    frames(1);
    zooming.push_back(kestrelmoor::Gun::Zooming);
  }
  EXPECT_EQ(player_rec_->count("zoom_pressed"), 2);
  ASSERT_FALSE(zooming.empty());
  EXPECT_NE(std::find(zooming.begin(), zooming.end(), false), zooming.end()) << "lowered on the way back";
  EXPECT_TRUE(kestrelmoor::Gun::Zooming);
  EXPECT_FALSE(golden());
}

TEST_F(GoldenBullet, AHeadShotsBadgeWaitsForTheImpact) {
  km::game_object& rifle = make("Rifle", "gun");
  km::game_object& badge = make("Badge");
  badge.set_active(false);
  auto* gun = rifle.add_component<kestrelmoor::Gun>();
  gun->head_shot_obj = km::ref<km::game_object>(&badge);
  gun->headshot_bool = true;
  kestrelmoor::GameManager::headshot_count = 0;
  ASSERT_NE(fire(plain_bullet, soldier_), nullptr);
  frames(3);
  EXPECT_FALSE(badge.active_self());
  run_kill_cam();
  EXPECT_TRUE(badge.active_self());
  EXPECT_EQ(kestrelmoor::GameManager::headshot_count, 1);
  EXPECT_EQ(voice_rec_->count("play_head_shot"), 1);
}

// ------------------------------------------------------------------ x-ray

TEST_F(GoldenBullet, TheXrayFlightPassesItsStagesOnceEachInOrder) {
  // A bone collider on the "enemy" layer: the x-ray bullet moves it to the default layer.
  km::game_object& bone = child("Spine", *soldier_, km::vec3(0, 1.2f, 0));
  bone.add_component<km::physics::box_collider>();
  bone.set_layer(8);
  ASSERT_NE(fire(xray_bullet, soldier_), nullptr);
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.005f);
  EXPECT_FALSE(golden()) << "the x-ray variant never raises the flag";
  EXPECT_EQ(soldier_rec_->count("golden_shot_stop_navmesh_agent"), 0);
  EXPECT_EQ(bone.layer(), 0);
  auto* x = static_cast<golden_effect_controller_xray*>(flight());
  ASSERT_NE(x, nullptr);
  km::camera* view = x->cam_object->get_component<km::camera>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->draws_layer(10)) << "the bones are hidden until the x-ray moment";
  EXPECT_FALSE(x->xray_mesh->active_self());

  struct stage {
    const char* name;
    float scale;  // the time scale the stage sets
    bool xray;    // the bones shown after it
  };
  const std::vector<stage> want{{"0.85", 0.02f, false}, {"0.95", 0.01f, true}, {"0.999", 0.001f, true}};
  std::vector<std::string> seen;
  std::vector<float> scales;
  std::vector<bool> bones;
  bool was[4] = {false, false, false, false};
  bool impact_seen = false;
  for (int i = 0; i < 60 * 60 && !impact_seen; ++i) {
    frames(1);
    const bool now[4] = {x->first_point, x->second_point, x->third_point, x->final_point};
    const char* names[4] = {"0.85", "0.95", "0.999", "1"};
    for (int k = 0; k < 4; ++k) {
      if (now[k] && !was[k]) {
        seen.emplace_back(names[k]);
        scales.push_back(e().time().time_scale);
        bones.push_back(view->draws_layer(10));
      }
      EXPECT_TRUE(now[k] || !was[k]) << "a stage never comes undone";
      was[k] = now[k];
    }
    EXPECT_FALSE(golden());
    impact_seen = x->final_point;
  }
  ASSERT_EQ(seen, (std::vector<std::string>{"0.85", "0.95", "0.999", "1"}));
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_FLOAT_EQ(scales[k], want[k].scale) << want[k].name;
    EXPECT_EQ(bones[k], want[k].xray) << want[k].name;
  }
  EXPECT_FALSE(bones[3]) << "the bones are hidden again at the impact";
  EXPECT_EQ(soldier_rec_->count("damage_is(10000)"), 1);
  EXPECT_EQ(count_named("Blood3(Clone)"), 1u);
  // The time scale is the camera's now; the bullet lingers a quarter second of real time.
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.5f);
  EXPECT_EQ(count_named("GoldenBullet(Clone)"), 1u);
  frames(16);
  EXPECT_EQ(count_named("GoldenBullet(Clone)"), 0u);
  const std::vector<frame_log> rest = run_kill_cam();
  EXPECT_FALSE(rest.back().camera);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_FALSE(golden());
}

// ------------------------------------------------------------------ a target that is not there

struct lost_case {
  const char* name;
  const char* bullet;
  enum { removed_mid_flight, never_given, not_a_soldier, bullet_removed } how;
};
void PrintTo(const lost_case& c, std::ostream* os) { *os << c.name; }

class GoldenBulletLost : public killcam_test, public ::testing::WithParamInterface<lost_case> {};

TEST_P(GoldenBulletLost, TheKillCamStillEndsWithTimeAtOneAndTheFlagDown) {
  const lost_case& c = GetParam();
  km::game_object& crate = object("Crate", nullptr, km::vec3(0, 0, 30));
  km::game_object* target = c.how == lost_case::never_given     ? nullptr
                            : c.how == lost_case::not_a_soldier ? &crate
                                                                : soldier_;
  km::game_object* b = fire(c.bullet, target);
  ASSERT_NE(b, nullptr);
  frames(2);
  if (c.how == lost_case::removed_mid_flight) e().destroy(*soldier_);  // an air strike got there first
  if (c.how == lost_case::bullet_removed) e().destroy(*b);
  const std::vector<frame_log> log = run_kill_cam(40.0f);
  ASSERT_FALSE(log.empty());
  EXPECT_FALSE(log.back().bullet);
  EXPECT_FALSE(log.back().camera) << "the camera never came home";
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_FALSE(golden());
  EXPECT_EQ(soldier_heard("damage_is"), 0);
  seconds(1.0f);
  EXPECT_EQ(count_named("Audio"), 0u) << "the flight's sound outlived it";
  EXPECT_EQ(count_named("SettlePoint"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenBulletLost,
                         ::testing::Values(lost_case{"plain_target_removed", plain_bullet,
                                                     lost_case::removed_mid_flight},
                                           lost_case{"xray_target_removed", xray_bullet, lost_case::removed_mid_flight},
                                           lost_case{"plain_no_target", plain_bullet, lost_case::never_given},
                                           lost_case{"xray_no_target", xray_bullet, lost_case::never_given},
                                           lost_case{"plain_not_a_soldier", plain_bullet, lost_case::not_a_soldier},
                                           lost_case{"plain_bullet_removed", plain_bullet, lost_case::bullet_removed},
                                           lost_case{"xray_bullet_removed", xray_bullet, lost_case::bullet_removed}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GoldenBullet, TheLevelStartPutsTheFlagDown) {
  golden_effect_controller::is_golden_bullet = true;
  make("LevelStarter").add_component<kestrelmoor::golden_bullet_setter>();
  frames(1);
  EXPECT_FALSE(golden());
}

}  // namespace
}  // namespace km_test
