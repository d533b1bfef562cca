// The standing and parachute shooters of the game's content on the small wave level: one bullet
// per pass of the shooting clip, the death paths, the drop from the sky and the health bar.
#include "opponents/enemy_bullet_mover.h"
#include "opponents/enemy_controller.h"
#include "opponents/enemy_damage_manager.h"
#include "opponents/enemy_properties.h"
#include "opponents/health_bar_controller.h"
#include "platform/animation/animation.h"
#include "platform/render/camera.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_bullet_mover;
using kestrelmoor::enemy_controller;
using kestrelmoor::GameManager;

// Runs the standing and parachute shooters from the game's templates through alert, firing, damage
// and death on the small wave level. A test places a shooter, runs a frame so that it starts, then
// drives it with named messages such as start_shooting, damage_is or explode, and reads the
// results from its enemy_controller. is_running stays true until the shooter is ready to fire, and
// bullet_count grows with each shot. The kill counter and level number live in GameManager and are
// shared by all shooters, so tests that depend on them set them first.
class shooters_test : public wave_test {
 protected:
  shooters_test() {
    // The camera stands 0.1 above the player, so a bullet scattered about the camera and one aimed
    // at the player's own position have different targets.
    camera_ = &object("MainCamera", nullptr, player_->tf().position() + km::vec3(0, 0.1f, 0));
    camera_->set_tag("MainCamera");
    camera_->add_component<km::camera>();
  }

  km::game_object& standing(km::vec3 at) {
    return *km::instantiate(content_template("templates/shooters/standing_shooter.json"), at, km::identity());
  }
  km::game_object& paratrooper(km::vec3 at) {
    return *km::instantiate(content_template("templates/shooters/parachute_shooter.json"), at, km::identity());
  }
  static enemy_controller& ctl(km::game_object& s) { return *s.get_component<enemy_controller>(); }
  static km::game_object& part_named(km::game_object& s, std::string_view name) {
    km::game_object* found = nullptr;
    // A depth-first walk with its own stack over the object and all its descendants, stopping at
    // the first match.
    std::vector<km::game_object*> todo{&s};
    while (!todo.empty() && found == nullptr) {
      km::game_object* o = todo.back();
      todo.pop_back();
      if (o->name() == name) found = o;
      for (std::size_t i = 0; i < o->tf().child_count(); ++i) todo.push_back(&o->tf().child(i)->owner());
    }
    EXPECT_NE(found, nullptr) << name;
    // When nothing matches, the check above has already failed the test; returning the shooter
    // itself lets the rest run without a null reference.
    return found != nullptr ? *found : s;
  }
  // The bullets in flight and their aim points.
  std::vector<enemy_bullet_mover*> bullets() {
    std::vector<enemy_bullet_mover*> out;
    // Bullets waiting to be destroyed are left out. The pointers returned are meant for use before
    // the next frame, which may remove some of the bullets.
    for (const auto& o : e().objects())
      if (o->name() == "EnemyBullet(Clone)" && !o->destroy_pending())
        if (auto* m = o->get_component<enemy_bullet_mover>()) out.push_back(m);
    return out;
  }

  km::game_object* camera_ = nullptr;
};

TEST_F(shooters_test, a_standing_shooter_holds_fire_until_alerted_then_fires_once_per_pass_of_its_shooting_clip) {
  km::game_object& s = standing(km::vec3(5, 0, 10));
  enemy_controller& c = ctl(s);
  frames(1);
  EXPECT_TRUE(c.is_running);
  EXPECT_EQ(c.current_animation, enemy_controller::first_entry);
  seconds(2.0f);
  // Two seconds are longer than the wait for the first shot after an alert, so a count of 0 shows
  // that it is the alert that starts the firing.
  EXPECT_EQ(c.bullet_count, 0);

  s.send_message("start_shooting");
  EXPECT_FALSE(c.is_running);
  frames(2);
  const int first = c.bullet_count;
  EXPECT_EQ(first, 1) << "the shooting clip's first pass starts with a bullet";
  // The length comes from the loaded clip, so the expected rate follows the content if the
  // animation is changed.
  const float pass = s.get_component<km::animation_player>()->state("stand_fire").length();
  ASSERT_GT(pass, 0.0f);
  seconds(pass * 10.0f);
  // One bullet either way is allowed, because ten passes may end just before or just after a shot.
  EXPECT_NEAR(c.bullet_count - first, 10, 1) << "one bullet per pass of a " << pass << " s clip";
  // It has turned to the player's place.
  km::vec3 to_player = player_->tf().position() - s.tf().position();
  // Height is dropped from both vectors, so only the turn about the vertical axis counts. A dot
  // product of 0.98 allows an error of about 11 degrees.
  to_player.y = 0;
  km::vec3 fwd = s.tf().forward();
  fwd.y = 0;
  EXPECT_GT(km::dot(km::normalized(fwd), km::normalized(to_player)), 0.98f);
}

TEST_F(shooters_test, its_bullets_scatter_about_the_camera_and_every_fifth_goes_straight_at_the_player) {
  km::game_object& s = standing(km::vec3(5, 0, 10));
  enemy_controller& c = ctl(s);
  frames(1);
  s.send_message("start_shooting");
  int aimed = 0;
  int scattered = 0;
  int last = 0;
  // Stops at the fifteenth bullet or after 15 seconds of frames, whichever comes first; too few
  // shots then show up in the totals below.
  for (int f = 0; f < 15 * second && c.bullet_count < 15; ++f) {
    frames(1);
    // Only frames in which a bullet left are examined, while that bullet is still close to the
    // muzzle.
    if (c.bullet_count == last) continue;
    last = c.bullet_count;
    auto in_flight = bullets();
    ASSERT_FALSE(in_flight.empty());
    // The newest bullet is the one nearest its muzzle.
    const km::vec3 muzzle = c.bullet_fire_pos->tf().position();
    enemy_bullet_mover* newest = in_flight.front();
    for (auto* b : in_flight)
      if (km::distance(b->tf().position(), muzzle) < km::distance(newest->tf().position(), muzzle)) newest = b;
    const km::vec3 off = newest->target - camera_->tf().position();
    // Bullets 5, 10 and 15 are the aimed ones, which gives the 3 aimed and 12 scattered expected
    // at the end.
    if (last % 5 == 0) {
      EXPECT_EQ(newest->target, c.player_position) << "bullet " << last;
      ++aimed;
      continue;
    }
    ++scattered;
    // The sideways offset is a whole number, so with the two limits below it can only be -2, -1, 0
    // or 1.
    EXPECT_EQ(off.x, std::round(off.x));
    EXPECT_GE(off.x, -2.0f);
    EXPECT_LE(off.x, 1.0f);
    // The small margin absorbs rounding from adding the camera's height and subtracting it again.
    EXPECT_GE(off.y, -1.5f - 1e-4f);
    EXPECT_LE(off.y, 0.5f + 1e-4f);
    EXPECT_NEAR(off.z, 0.0f, 1e-4f);
  }
  EXPECT_EQ(aimed, 3);
  EXPECT_EQ(scattered, 12);
}

TEST_F(shooters_test, it_neither_moves_nor_fires_while_the_level_is_not_playing_nor_while_the_kill_cam_runs) {
  km::game_object& s = standing(km::vec3(5, 0, 10));
  km::game_object& p = paratrooper(km::vec3(-5, 0, 10));
  enemy_controller& c = ctl(s);
  frames(1);
  hud_->Mode = 1;
  // Sent while the level is not playing. The alert is not lost: the shooter opens fire at the end
  // of the test without a second message.
  s.send_message("start_shooting");
  const km::vec3 up_there = p.tf().position();
  seconds(2.0f);
  EXPECT_EQ(c.bullet_count, 0);
  // Compared exactly, since a paratrooper that fell for even one frame would be lower.
  EXPECT_EQ(p.tf().position(), up_there);
  hud_->Mode = 0;
  kill_cam(true);
  seconds(2.0f);
  EXPECT_EQ(c.bullet_count, 0) << "the clip plays on but no bullet leaves during the kill cam";
  kill_cam(false);
  seconds(1.0f);
  EXPECT_GT(c.bullet_count, 0);
}

// One way to die: the message with its argument, how often it must be sent, and what the death
// must look like. death_entry is an index into the controller's own list of animations.
struct death_case {
  const char* name;
  int level;
  const char* message;
  km::message_arg arg;
  int hits_to_die;
  int death_entry;
  float speed;  // of the death clip
  bool explosion;
};

class shooter_death_test : public shooters_test, public ::testing::WithParamInterface<death_case> {};

TEST_P(shooter_death_test, it_dies_by_each_path_counts_once_shows_its_health_and_is_removed_4_seconds_later) {
  const death_case& dc = GetParam();
  // Set before the shooter is placed, so that its first frame already sees the level of this case.
  GameManager::level_no = dc.level;
  GameManager::soldier_killed = 0;
  km::game_object& s = standing(km::vec3(5, 0, 10));
  enemy_controller& c = ctl(s);
  frames(1);
  km::game_object& fill = part_named(s, "Fill");
  for (int i = 0; i < dc.hits_to_die; ++i) {
    // Checked before each hit, so a case with two hits also proves that the first one does not
    // kill.
    EXPECT_FALSE(c.is_dead) << "after " << i << " hits";
    s.send_message(dc.message, dc.arg);
    frames(1);
  }
  EXPECT_TRUE(c.is_dead);
  EXPECT_TRUE(s.compare_tag("dead_soldier"));
  EXPECT_EQ(GameManager::soldier_killed, 1);
  EXPECT_EQ(hud_->enemies_killed_count->resolved_text(), "1");
  EXPECT_EQ(c.current_animation, dc.death_entry);
  auto* anim = s.get_component<km::animation_player>();
  const std::string& death = c.animations[static_cast<std::size_t>(dc.death_entry)];
  EXPECT_TRUE(anim->is_playing(death));
  EXPECT_FLOAT_EQ(anim->state(death).speed(), dc.speed);
  // Exactly 0 even when the hit exceeds the health left, as the fixed 200 does on a level where
  // two hits of 50 are enough.
  EXPECT_FLOAT_EQ(fill.tf().local_scale().x, 0.0f);
  EXPECT_GE(count_named("Blood(Clone)"), 1u);
  EXPECT_EQ(count_named("Explosion(Clone)") > 0, dc.explosion);
  // Hits on the dead change nothing.
  s.send_message(dc.message, dc.arg);
  // A second, different kind of hit, so that the kill is not counted again by another path.
  s.send_message("damage_is", 500.0f);
  frames(1);
  EXPECT_EQ(GameManager::soldier_killed, 1);
  // With the two frames since the fatal hit this comes to about 3.83 seconds, just short of the 4
  // after which the body goes; the next wait passes 4.1.
  seconds(3.8f);
  EXPECT_EQ(count_named("StandingShooter(Clone)"), 1u);
  seconds(0.3f);
  EXPECT_EQ(count_named("StandingShooter(Clone)"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    paths, shooter_death_test,
    ::testing::Values(death_case{"one_rifle_shot_of_the_first_levels", 1, "damage_is", 150.0f, 1, 4, 1.0f, false},
                      death_case{"two_body_shots_from_level_4", 4, "damage_is", 50.0f, 2, 4, 1.0f, false},
                      death_case{"a_fixed_200", 4, "damage", km::message_arg{}, 1, 4, 1.0f, false},
                      death_case{"a_blast_close_by", 4, "explode", km::vec3(10, 0, 10), 1, 6, 0.8f, false},
                      death_case{"the_air_strike", 4, "die_with_air_strike", km::message_arg{}, 1, 4, 1.0f, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(shooters_test, a_blast_farther_than_15_metres_leaves_it_untouched_and_damage_is_logged) {
  km::game_object& s = standing(km::vec3(5, 0, 10));
  enemy_controller& c = ctl(s);
  frames(1);
  // The shooter stands at z = 10, so this blast is 15.5 m away.
  s.send_message("explode", km::vec3(5, 0, 25.5f));
  EXPECT_EQ(c.health_value, 100);
  s.send_message("explode", km::vec3(5, 0, 25));
  EXPECT_EQ(c.health_value, 0) << "exactly 15 m is still in reach";
  GameManager::soldier_killed = 0;
  km::game_object& t = standing(km::vec3(-5, 0, 10));
  frames(1);
  // Raised to 300 so that the fixed 200 leaves 100: the shooter survives and the logged number is
  // the health that remains.
  t.get_component<enemy_controller>()->health_value = 300;
  t.send_message("damage");
  EXPECT_TRUE(logged("damage is called 100"));
  EXPECT_FALSE(t.get_component<enemy_controller>()->is_dead);
}

TEST_F(shooters_test, a_player_bullet_without_a_warhead_takes_50_and_the_killing_one_is_told_to_go_off) {
  km::game_object& s = standing(km::vec3(5, 0, 10));
  enemy_controller& c = ctl(s);
  frames(1);
  km::game_object& shot = object("PlayerShot", nullptr, s.tf().position());
  shot.set_tag("Bullet");
  auto* col = shot.add_component<km::physics::sphere_collider>();
  auto& heard = *shot.add_component<opponent_message_record>();
  km::game_object& other = object("NotABullet");
  auto* other_col = other.add_component<km::physics::sphere_collider>();
  // The trigger handler is called directly, so no physics step or real overlap is needed. The
  // first collider belongs to an object without the Bullet tag and must do no harm.
  c.OnTriggerEnter(other_col);
  EXPECT_EQ(c.health_value, 100);
  c.OnTriggerEnter(col);
  EXPECT_EQ(c.health_value, 50);
  // The first hit only wounds, so the bullet hears nothing; Active is sent once, by the hit that
  // brings the health from 50 to 0.
  EXPECT_EQ(heard.count("Active"), 0);
  c.OnTriggerEnter(col);
  EXPECT_TRUE(c.is_dead);
  EXPECT_EQ(heard.count("Active"), 1);
  EXPECT_EQ(c.current_animation, enemy_controller::death_entry);
}

TEST_F(shooters_test, a_paratrooper_falls_from_50_metres_at_about_9_per_second_lands_and_then_fires) {
  km::game_object& p = paratrooper(km::vec3(0, 0, 10));
  enemy_controller& c = ctl(p);
  // Placed at height 0, the paratrooper lifts itself to 50 during instantiation, before any frame
  // runs.
  EXPECT_FLOAT_EQ(p.tf().position().y, 50.0f);
  EXPECT_FLOAT_EQ(c.landing_point.y, -0.3f);
  km::game_object& chute = part_named(p, "Parachute");
  frames(1);
  p.send_message("start_shooting");
  EXPECT_TRUE(c.is_running) << "a paratrooper is not alerted while it falls";
  const float from = p.tf().position().y;
  seconds(2.0f);
  // The average over two seconds of fall, about 18 m in all.
  EXPECT_NEAR((from - p.tf().position().y) / 2.0f, 9.0f, 0.6f);
  EXPECT_TRUE(chute.active_self());
  // From 50 down to -0.3 at about 9 per second takes some 5.6 seconds, of which two have passed,
  // so 8 more are ample.
  ASSERT_TRUE(frames_until([&] { return c.is_landing; }, 8 * second));
  EXPECT_NEAR(p.tf().position().y, -0.3f, 0.2f);
  EXPECT_FALSE(chute.active_self());
  EXPECT_TRUE(c.is_running);
  EXPECT_EQ(c.bullet_count, 0);
  seconds(0.45f);
  EXPECT_TRUE(c.is_running) << "it pauses half a second on landing";
  seconds(0.1f);
  // Checked at 0.45 and 0.55 seconds after landing, on either side of the half-second pause. No
  // new start_shooting is needed: landing leads to firing by itself.
  EXPECT_FALSE(c.is_running);
  EXPECT_EQ(c.current_animation, enemy_controller::shooting_entry);
  frames(2);
  EXPECT_EQ(c.bullet_count, 1);
}

TEST_F(shooters_test, a_paratrooper_shot_in_the_air_loses_its_parachute_and_falls) {
  km::game_object& p = paratrooper(km::vec3(0, 0, 10));
  enemy_controller& c = ctl(p);
  km::game_object& chute = part_named(p, "Parachute");
  seconds(1.0f);
  p.send_message("damage_is", 150.0f);
  frames(2);
  EXPECT_TRUE(c.is_dead);
  EXPECT_FALSE(chute.active_self());
  auto* body = p.get_component<km::physics::rigid_body>();
  // Until the shot the controller moves the body; from here on physics does, which takes a body
  // that is not kinematic and has gravity on.
  EXPECT_FALSE(body->is_kinematic());
  EXPECT_TRUE(body->use_gravity());
  const float y = p.tf().position().y;
  seconds(1.0f);
  EXPECT_LT(p.tf().position().y, y - 2.0f) << "it drops under gravity, faster than under the canopy";
}

TEST_F(shooters_test, the_health_bar_shrinks_towards_its_left_end) {
  km::game_object& bar = object("Bar");
  km::game_object& fill = object("Fill", &bar);
  auto* hb = bar.add_component<kestrelmoor::health_bar_controller>();
  hb->fg_object = &fill;
  struct row {
    int health;
    float f;
  };
  // Health is read out of 100 and clamped: 40 gives 0.4, -30 gives 0 and 250 gives 1.
  for (row r : {row{100, 1.0f}, row{40, 0.4f}, row{0, 0.0f}, row{-30, 0.0f}, row{250, 1.0f}}) {
    bar.send_message("change_health", r.health);
    EXPECT_FLOAT_EQ(fill.tf().local_scale().x, r.f) << r.health;
    EXPECT_FLOAT_EQ(fill.tf().local_scale().y, 1.0f);
    // The fill shrinks about its centre, so it is shifted left to hold its left end still. At 40
    // health the shift is -1.5 * 0.6 = -0.9.
    EXPECT_NEAR(fill.tf().local_position().x, -1.5f * (1.0f - r.f), 1e-5f) << r.health;
  }
}

TEST_F(shooters_test, a_bare_health_pool_removes_its_object_at_0_and_a_spawn_index_is_kept) {
  km::game_object& o = object("Pool");
  o.add_component<kestrelmoor::enemy_damage_manager>()->total_health = 100.0f;
  auto* props = o.add_component<kestrelmoor::enemy_properties>();
  o.send_message("my_spawn_id", 6);
  EXPECT_EQ(props->my_id, 6);
  // Leaves 0.5, so the object must survive; the next hit brings the total to exactly 0. Both
  // amounts are exact in binary, so rounding plays no part.
  o.send_message("damage_is", 99.5f);
  frames(1);
  EXPECT_EQ(count_named("Pool"), 1u);
  o.send_message("damage_is", 0.5f);
  frames(1);
  EXPECT_EQ(count_named("Pool"), 0u);
}

TEST_F(shooters_test, a_spawn_index_past_the_firing_points_is_replaced_by_one_of_them) {
  firing(3);
  km::game_object& s = standing(km::vec3(5, 0, 10));
  // Valid indices for three points are 0 to 2. The index arrives before the first frame, and the
  // result is read after it. Which point replaces the 9 is not fixed, so only the range is
  // checked.
  s.send_message("my_spawn_id", 9);
  frames(1);
  EXPECT_GE(ctl(s).my_pos_id, 0);
  EXPECT_LT(ctl(s).my_pos_id, 3);
  km::game_object& t = standing(km::vec3(-5, 0, 10));
  t.send_message("my_spawn_id", 2);
  frames(1);
  // An index inside the list, here the last one, is kept as sent.
  EXPECT_EQ(ctl(t).my_pos_id, 2);
}

}  // namespace
}  // namespace km_test
