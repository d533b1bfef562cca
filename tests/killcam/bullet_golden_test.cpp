// The bullet-time bullets of the desktop test scenes and the visible player bullet: what each
// does to time, cameras and the soldier on its way, that a bullet-time bullet leaves time and the
// view as they were when it goes (also when it is removed early), and that the player bullet
// damages only what it was aimed at and alerts the soldiers once.
#include <gtest/gtest.h>

#include "killcam/bullet_golden.h"
#include "killcam/player_bullet_mover.h"
#include "killcam_fixture.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace km_test {
namespace {

using kestrelmoor::BulletGolden;

class BulletTime : public killcam_test {
 protected:
  BulletTime() {
    bone_ = &child("Spine", *soldier_, km::vec3(0, 1.2f, 0));
    bone_->set_layer(8);
    bone_collider_ = bone_->add_component<km::physics::box_collider>();
    main_ = &child("Main Camera", *player_, km::vec3(0, 1.6f, 0));
    main_->set_tag("MainCamera");
    main_->add_component<km::camera>();
    listener_ = main_->add_component<km::audio_listener>();
  }

  BulletGolden& shoot(float speed = 20.0f) {
    km::game_object& b = object("GoldenRound", nullptr, km::vec3(0, 1.2f, 0));
    cam2_ = &child("Camera2", b, km::vec3(0.3f, 0.2f, -0.6f));
    cam2_->add_component<km::camera>()->set_enabled(false);
    over_ = &child("Cam2Over", *cam2_);
    over_->add_component<km::mesh_renderer>()->set_enabled(false);
    auto* g = b.add_component<BulletGolden>();
    g->speed = static_cast<int>(speed);
    g->Camera2 = km::ref<km::game_object>(cam2_);
    g->Cam2_over = km::ref<km::game_object>(over_);
    g->SetTarget(km::vec3(0, 1.2f, 30));
    round_ = km::ref<km::game_object>(&b);
    return *g;
  }
  // A trigger volume tagged and named `kind` (the plain test bullet goes by names).
  km::physics::collider* volume(std::string_view kind) {
    km::game_object& v = make(kind, kind);
    auto* c = v.add_component<km::physics::sphere_collider>();
    c->set_is_trigger(true);
    return c;
  }

  km::game_object* bone_ = nullptr;
  km::physics::collider* bone_collider_ = nullptr;
  km::game_object* main_ = nullptr;
  km::audio_listener* listener_ = nullptr;
  km::game_object* cam2_ = nullptr;
  km::game_object* over_ = nullptr;
  km::ref<km::game_object> round_;
};

TEST_F(BulletTime, TheBulletFliesHitsAndHandsTheViewToACameraLeftBehind) {
  BulletGolden& g = shoot();
  frames(1);
  // Its own camera on with the bones drawn, the rig's view and listener off, fine steps.
  EXPECT_TRUE(cam2_->get_component<km::camera>()->enabled());
  EXPECT_FALSE(cam2_->get_component<km::camera>()->draws_layer(10));  // the mask had every layer: flipped off
  EXPECT_FALSE(listener_->enabled());
  EXPECT_FLOAT_EQ(e().time().fixed_delta_time, 0.01f);
  EXPECT_TRUE(bone_collider_->is_trigger());
  EXPECT_EQ(bone_->layer(), 0);
  EXPECT_EQ(g.soldier.get(), soldier_);

  for (int i = 0; i < 60 * 10 && !g.canGoForward; ++i) frames(1);
  ASSERT_TRUE(g.canGoForward);
  EXPECT_FALSE(bone_collider_->is_trigger()) << "the soldier's colliders are solid again";
  EXPECT_FALSE(cam2_->active_self());
  km::game_object* temp = e().find_by_name("New Temp Camera");
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp->get_component<km::camera>(), nullptr);
  EXPECT_NE(temp->get_component<km::audio_listener>(), nullptr);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_FLOAT_EQ(e().time().fixed_delta_time, 0.03f);
  // It goes a second later with the camera it left; the rig's listener comes back.
  seconds(1.5f);
  EXPECT_FALSE(round_);
  EXPECT_EQ(e().find_by_name("New Temp Camera"), nullptr);
  EXPECT_TRUE(listener_->enabled());
}

TEST_F(BulletTime, ItsVolumesSlowTimeUntilItLeavesThem) {
  BulletGolden& g = shoot(1.0f);
  frames(1);
  km::physics::collider* wide = volume("Radius");
  g.OnTriggerEnter(wide);
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.02f);
  EXPECT_FLOAT_EQ(e().time().fixed_delta_time, 0.02f * 0.02f);
  EXPECT_FALSE(wide->enabled());
  g.OnTriggerEnter(volume("Show"));
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.003f);
  EXPECT_TRUE(over_->get_component<km::mesh_renderer>()->enabled());
  g.OnTriggerExit(wide);
  EXPECT_TRUE(g.canGoForward);
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.05f);
  g.OnTriggerEnter(volume("Radius"));  // once it goes on, no volume slows it again
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.05f);
}

TEST_F(BulletTime, AHeadOrBodyItPassesBleedsThirtyTimes) {
  BulletGolden& g = shoot(1.0f);
  frames(1);
  km::game_object& head = make("HeadVolume", "head");
  g.OnTriggerEnter(head.add_component<km::physics::sphere_collider>());
  frames(45);
  int bursts = 0;
  for (int n = 1; n <= 8; ++n) bursts += static_cast<int>(count_named(fmt::format("Blood{}(Clone)", n)));
  EXPECT_EQ(bursts, 30);
}

TEST_F(BulletTime, RemovedEarlyItLeavesTimeAndTheViewAsTheyWere) {
  shoot(1.0f);
  frames(1);
  e().set_time_scale(0.003f);  // inside the bones' volume
  e().destroy(*round_);
  frames(1);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_TRUE(listener_->enabled());
  EXPECT_EQ(e().find_by_name("Camera2"), nullptr);
}

TEST_F(BulletTime, ThePlainTestBulletGoesAfterItsTimeWithTimeBackToNormal) {
  km::game_object& b = object("TestRound", nullptr, km::vec3(0, 1.2f, 0));
  auto* t = b.add_component<kestrelmoor::Bullet>();
  t->speed = 10;
  frames(1);
  EXPECT_FLOAT_EQ(e().time().maximum_delta_time, 0.01f);
  const km::vec3 start = b.tf().position();
  frames(10);
  EXPECT_LT(b.tf().position().z, start.z) << "it flies backward";
  t->OnTriggerEnter(volume("Radius"));
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.02f);
  e().set_time_scale(1.0f);
  km::ref<km::game_object> gone(&b);
  seconds(4.0f);  // 1.8 game seconds of 0.01 s frames
  EXPECT_FALSE(gone);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_FLOAT_EQ(e().time().fixed_delta_time, 0.03f);
}

// ------------------------------------------------------------------ the visible player bullet

struct aimed_case {
  const char* name;
  const char* tag;
  bool damaged;
};
void PrintTo(const aimed_case& c, std::ostream* os) { *os << c.name; }

class PlayerBullet : public killcam_test, public ::testing::WithParamInterface<aimed_case> {};

TEST_P(PlayerBullet, DamagesOnlyAnEnemyItWasAimedAtAndAlertsOnce) {
  const aimed_case& c = GetParam();
  km::game_object& rifle = make("Rifle", "gun");
  rifle.add_component<kestrelmoor::Gun>();
  km::game_object& aimed = object("Aimed", nullptr, km::vec3(0, 1, 30));
  aimed.set_tag(c.tag);
  auto* heard = aimed.add_component<killcam_record>();
  km::game_object& round = object("Round", nullptr, km::vec3(0, 1, 0));
  auto* m = round.add_component<kestrelmoor::player_bullet_mover>();
  m->target = km::vec3(0, 1, 30);
  m->target_object = km::ref<km::game_object>(&aimed);
  m->damage_is = 40.0f;
  km::ref<km::game_object> alive(&round);
  frames(3);
  EXPECT_TRUE(alive) << "still on its way after 3 frames at 300 units a second";
  EXPECT_EQ(heard->count("damage_is"), 0);
  seconds(0.5f);
  EXPECT_FALSE(alive);
  EXPECT_EQ(heard->count("damage_is(40)"), c.damaged ? 1 : 0);
  EXPECT_EQ(kestrelmoor::Gun::flag_alarmed, c.damaged);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerBullet,
                         ::testing::Values(aimed_case{"soldier", "enemy_soldier", true},
                                           aimed_case{"vehicle", "Enemy", true},
                                           aimed_case{"scenery", "Untagged", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(killcam_test, APlayerBulletWithoutATargetIsRemovedAtOnce) {
  km::game_object& round = object("Round", nullptr, km::vec3(0, 1, 0));
  round.add_component<kestrelmoor::player_bullet_mover>();
  km::ref<km::game_object> alive(&round);
  frames(2);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace km_test
