/*
 * Exercises a projectile's whole life: the draw of its speed at the start, its flight step by
 * step, and what happens when it reaches a target. Enemy shots aim at the rail player, and a table
 * of cases decides whether he, his cover or a second player pays for the hit. Player shots take
 * the other route, in which the object they cross is told of the hit and nobody loses health. The
 * tests write the projectile's fields before its first frame and then advance whole frames of 1/60
 * s, so positions can be worked out by hand.
 */
#include "opponents/tvx_projectile.h"

#include "opponents/tvx_destroyable.h"
#include "opponents_fixture.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

using Tavix::TVXDestroyable;
using Tavix::TVXPlayer;
using Tavix::TVXProjectile;

// A rail player at the origin (head 0.7 above his body) with the controller's hurt picture,
// and a projectile 10 units in front of him flying at him at 30 units a second.
class projectile_test : public rail_player_test {
 protected:
  projectile_test() : rail_player_test(km::vec3(0, 1, 0), km::vec3(0, 1.7f, 0)) { frames(1); }

  TVXProjectile& enemy_shot(km::vec3 from, float speed = 30.0f) {
    km::game_object& o = object("Shot", nullptr, from);
    o.tf().set_rotation(km::look_rotation(km::vec3(0, 0, -1)));
    auto* shot = o.add_component<TVXProjectile>();
    // Equal ends leave the draw at the start no choice, which fixes the step: 30 / 60 = 0.5 units
    // a frame.
    shot->speedRange = km::vec2(speed, speed);
    shot->damage = 2;
    shot->hitArea = 0.5f;
    shot->hurtEffect = hurt_sprite_;
    shot->hitEffect = make_template("Puff", [](km::game_object&) {});
    shot->currentTarget = km::ref<km::game_object>(&player_->owner());
    return *shot;
  }
};

struct enemy_shot_row {
  const char* name;
  // The rows start at z = 10.25, so steps of 0.5 go from 0.25 to -0.25 and no frame ends exactly
  // on the player's plane at z = 0.
  km::vec3 from;          // where the shot starts, flying along -Z
  bool hiding;            // the player hides behind a destroyable cover of 10 health
  float hurt_time_count;  // the player's hurt timer when the shot arrives
  int second_health;      // a second player's health; 0: none
  bool reaches;           // the shot ends at the player
  int player_health, second_player_health, cover_health;
  bool hurt_picture;
};

class enemy_shot_test : public projectile_test, public ::testing::WithParamInterface<enemy_shot_row> {};

TEST_P(enemy_shot_test, the_shot_hurts_whom_the_rules_say) {
  const enemy_shot_row& r = GetParam();
  TVXDestroyable* cover = nullptr;
  if (r.hiding) {
    cover = object("Wall", nullptr, km::vec3(0, 1, 1)).add_component<TVXDestroyable>();
    player_->hidingObject = km::ref<Tavix::TVXHittable>(cover);
  }
  TVXPlayer* second = nullptr;
  if (r.second_health > 0) {
    second = object("Player2", nullptr, km::vec3(3, 1, 0)).add_component<TVXPlayer>();
    // The second player runs his first frame before the row's health is written, so nothing done
    // in that frame can replace it.
    frames(1);
    second->health = r.second_health;
    rail_.controller->player2Object = km::ref<TVXPlayer>(second);
  }
  TVXProjectile& shot = enemy_shot(r.from);
  // Used after the flight only in rows where the shot misses; a shot that reaches the player is
  // gone by then.
  km::game_object& shot_obj = shot.owner();
  frames(1);
  player_->hurtTimeCount = r.hurt_time_count;
  frames(40);  // 20 units of flight: past the player
  EXPECT_EQ(e().find_by_name("Shot") != nullptr, !r.reaches) << "a miss keeps flying";
  if (!r.reaches) {
    // 40 steps of 0.5 from 10.25 end at -9.75 or beyond, well behind the player.
    EXPECT_LT(shot_obj.tf().position().z, -5.0f);
  }
  // The shot's own effect appears once for every hit, also when the cover or the second player
  // takes the damage.
  EXPECT_EQ(count_named("Puff(Clone)"), r.reaches ? 1u : 0u);
  EXPECT_EQ(player_->health, r.player_health);
  if (second != nullptr) {
    EXPECT_EQ(second->health, r.second_player_health);
  }
  if (cover != nullptr) {
    EXPECT_FLOAT_EQ(cover->health, static_cast<float>(r.cover_health));
  }
  EXPECT_EQ(hurt_shown(), r.hurt_picture);
  if (r.hurt_picture) {
    EXPECT_EQ(hurt_picture_->get_component<km::ui::image>()->source.get(), hurt_sprite_.get());
  }
}

// With a hit area of 0.5, head_only passes 0.32 from the head but 0.85 from the body, while
// passes_wide is 0.69 from both. Damage is 2, so 10 becomes 8 for whoever pays. The second player
// pays when his health equals the first one's (10 and 10) but not when it is lower (9). A running
// hurt timer saves the health but not the screen from the hurt picture.
INSTANTIATE_TEST_SUITE_P(
    projectile, enemy_shot_test,
    ::testing::Values(enemy_shot_row{"body", {0, 1, 10.25f}, false, 0.0f, 0, true, 8, 0, 0, true},
                      enemy_shot_row{"head_only", {0.3f, 1.8f, 10.25f}, false, 0.0f, 0, true, 8, 0, 0, true},
                      enemy_shot_row{"passes_wide", {0.6f, 1.35f, 10.25f}, false, 0.0f, 0, false, 10, 0, 0, false},
                      enemy_shot_row{"cover_takes_it", {0, 1, 10.25f}, true, 0.0f, 0, true, 10, 0, 8, false},
                      enemy_shot_row{"hurt_timer_running", {0, 1, 10.25f}, false, 5.0f, 0, true, 10, 0, 0, true},
                      enemy_shot_row{"second_player_as_healthy", {0, 1, 10.25f}, false, 0.0f, 10, true, 10, 8, 0, true},
                      enemy_shot_row{"second_player_weaker", {0, 1, 10.25f}, false, 0.0f, 9, true, 8, 9, 0, true}),
    [](const ::testing::TestParamInfo<enemy_shot_row>& i) { return std::string(i.param.name); });

TEST_F(projectile_test, cover_without_health_only_shows_the_hit) {
  auto* cover = object("Sandbags", nullptr, km::vec3(0, 1, 1)).add_component<Tavix::TVXHittable>();
  // Named differently from the shot's own effect, so the count below sees only what the cover
  // itself put up.
  cover->hitEffect = make_template("Dust", [](km::game_object&) {});
  player_->hidingObject = km::ref<Tavix::TVXHittable>(cover);
  enemy_shot(km::vec3(0, 1, 10.25f));
  frames(40);
  EXPECT_EQ(count_named("Dust(Clone)"), 1u);
  EXPECT_EQ(player_->health, 10);
  EXPECT_FALSE(hurt_shown());
}

TEST_F(projectile_test, the_start_draws_the_speed_and_gravity_bends_the_upward_throw) {
  TVXProjectile& shot = enemy_shot(km::vec3(50, 1, 10));  // far to the side: never reaches the player
  shot.speed = 10.0f;
  shot.speedRange = km::vec2(20.0f, 40.0f);
  shot.throwUpwards = 5.0f;
  shot.gravityModifier = 2.0f;
  frames(1);
  EXPECT_NE(shot.speed, 10.0f) << "the draw replaces what the shooter wrote";
  EXPECT_GE(shot.speed, 20.0f);
  EXPECT_LE(shot.speed, 40.0f);
  // One frame of gravity takes 9.81 * 2 / 60 = 0.327 off the throw, leaving about 4.673.
  EXPECT_NEAR(shot.throwUpwards, 5.0f - 9.81f * 2.0f / 60.0f, 1e-4f);
  const km::vec3 before = shot.tf().position();
  frames(1);
  EXPECT_NEAR(before.z - shot.tf().position().z, shot.speed / 60.0f, 1e-4f);
  EXPECT_GT(shot.tf().position().y, before.y) << "still rising";
  EXPECT_EQ(shot.previousPosition, before);
}

TEST_F(projectile_test, a_player_shot_shows_the_hit_on_what_it_crosses_and_ends_there) {
  km::game_object& wall = object("Wall", nullptr, km::vec3(0, 1, -6));
  wall.add_component<km::physics::box_collider>()->set_size(km::vec3(4, 4, 0.2f));
  wall.add_component<Tavix::TVXHittable>();
  auto& record = *wall.add_component<opponent_message_record>();

  km::game_object& o = object("PlayerShot", nullptr, km::vec3(0, 1, 0));
  o.tf().set_rotation(km::look_rotation(km::vec3(0, 0, -1)));
  auto* shot = o.add_component<TVXProjectile>();
  shot->speedRange = km::vec2(60.0f, 60.0f);
  shot->hitEffect = make_template("Spark", [](km::game_object&) {});
  shot->currentTarget = km::ref<km::game_object>(&wall);
  // This reference makes it a player's shot; enemy_shot leaves it unset.
  shot->shotByPlayer = km::ref<TVXPlayer>(player_);
  // At 1 unit a frame the shot is at most 4 units out, short of the wall's near face at z = -5.9.
  // Three more frames carry it through that face.
  frames(4);
  EXPECT_NE(e().find_by_name("PlayerShot"), nullptr) << "nothing crossed yet: it flies on";
  EXPECT_TRUE(record.heard.empty());
  frames(3);
  EXPECT_EQ(e().find_by_name("PlayerShot"), nullptr);
  // Comparing the whole list also proves that the wall was told only once.
  EXPECT_EQ(record.heard, std::vector<std::string>{"HitObject(Wall)"});
  ASSERT_EQ(count_named("Spark(Clone)"), 1u);
  EXPECT_EQ(player_->health, 10) << "a player shot takes no health";
}

}  // namespace
}  // namespace km_test
