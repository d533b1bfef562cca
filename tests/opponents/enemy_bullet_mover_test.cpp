/*
 * Fires bullets and rockets at a recording player and checks where they fly, when they vanish and
 * what damage messages they leave behind. The fixture makes the player first, then fire() creates
 * a projectile, and stepping frames moves it 250 units a second until it arrives or touches a
 * collider. Results are read from message records on the player and the projectile, since the
 * projectile itself is gone after arrival. One test swaps the recorder for a real rail player, to
 * follow the damage through to health and cover.
 */
#include "opponents/enemy_bullet_mover.h"

#include "opponents/tvx_destroyable.h"

#include "opponents_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_bullet_mover;

class bullet_test : public opponents_test {
 protected:
  // The player has to exist before a bullet is fired, because the bullet looks it up while it is
  // being created.
  bullet_test() {
    km::game_object& p = player_body(km::vec3(0, 1.5f, 50));
    player_ = p.add_component<opponent_message_record>();
  }
  // Launches from (0, 1, 0). The fields are written after creation but before the first frame
  // moves the bullet, so a test can still change hit_radius or player through the returned
  // reference. self_ is overwritten by each call and points at the latest projectile's recorder.
  enemy_bullet_mover& fire(km::vec3 target, bool rocket = false, float damage = 1.0f) {
    km::game_object& o = object(rocket ? "Rocket" : "Bullet", nullptr, km::vec3(0, 1, 0));
    self_ = o.add_component<opponent_message_record>();
    auto* b = o.add_component<enemy_bullet_mover>();
    b->target = target;
    b->damage = damage;
    b->is_rocket = rocket;
    return *b;
  }
  opponent_message_record* player_ = nullptr;
  opponent_message_record* self_ = nullptr;
};

TEST_F(bullet_test, flies_at_250_a_second_and_delivers_the_negated_damage_as_a_real_on_arrival) {
  enemy_bullet_mover& b = fire(km::vec3(0, 1, 50), false, 2.5f);
  // A ref turns false once its object is destroyed, so it can be tested after arrival, when b
  // itself must no longer be used.
  const km::ref<km::game_object> bullet(&b.owner());
  EXPECT_EQ(b.player.get(), &player_->owner()) << "found when created";
  frames(1);
  EXPECT_LT(km::distance(b.tf().forward(), km::vec3(0, 0, 1)), 1e-4f) << "it looks at its target";
  EXPECT_NEAR(b.tf().position().z, 250.0f / 60.0f, 1e-3f);
  // At 250 / 60 = 4.17 units a frame, 12 frames cover exactly the 50 units. The bullet still
  // exists then, and the hit is delivered on the frame after.
  frames(11);  // 50 units: 12 frames
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(player_->heard.empty());
  frames(1);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(player_->heard, std::vector<std::string>{"ChangeHealth(-2.5)"});
}

TEST_F(bullet_test, a_bullet_whose_target_was_never_set_stays_where_it_was_made) {
  // A target of exactly (0, 0, 0) counts as not set, so the bullet neither moves nor arrives.
  enemy_bullet_mover& b = fire(km::vec3(0.0f));
  frames(30);
  EXPECT_EQ(b.tf().position(), km::vec3(0, 1, 0));
  EXPECT_TRUE(player_->heard.empty());
}

// The distance is taken from the landing point to the player, and the edge is included: (0, 2, 50)
// is exactly 0.5 away and hurts, while (0, 1.5, 50.6) is 0.6 away and does not. A radius of 0
// switches the check off, so a landing 2.4 away still hurts.
TEST_F(bullet_test, only_a_bullet_that_lands_within_its_hit_radius_of_the_player_hurts) {
  struct row {
    const char* what;
    float hit_radius;
    km::vec3 lands;  // the player stands at (0, 1.5, 50)
    bool hurts;
  };
  const row rows[] = {
      {"no radius: every arrival hurts", 0.0f, km::vec3(1.9f, 3.0f, 50.0f), true},
      {"inside the radius", 0.5f, km::vec3(0.3f, 1.5f, 50.2f), true},
      {"on its edge", 0.5f, km::vec3(0.0f, 2.0f, 50.0f), true},
      {"outside it", 0.5f, km::vec3(0.0f, 1.5f, 50.6f), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    player_->heard.clear();
    enemy_bullet_mover& b = fire(r.lands);
    b.hit_radius = r.hit_radius;
    const km::ref<km::game_object> bullet(&b.owner());
    // The flight of about 50 units takes some 13 frames, so 20 leave room for each landing point.
    frames(20);
    ASSERT_FALSE(bullet) << "it arrived";
    EXPECT_EQ(player_->heard.size(), r.hurts ? 1u : 0u);
  }
}

// The rail player takes the soldiers' real-valued "ChangeHealth" as a whole wound of at least
// one point; cover takes it instead, and the hurt time after a wound lets none through.
TEST_F(bullet_test, the_rail_player_takes_the_real_damage_as_a_whole_wound) {
  struct row {
    const char* what;
    float damage;
    bool in_cover;
    bool just_hurt;
    int health_after;
    float cover_health_after;
  };
  const row rows[] = {
      {"a whole damage", 2.0f, false, false, 8, 10.0f},
      {"a fraction is dropped", 2.7f, false, false, 8, 10.0f},
      {"a small hit still takes one", 0.3f, false, false, 9, 10.0f},
      {"behind cover the cover takes it", 2.0f, true, false, 10, 8.0f},
      {"within the hurt time none is taken", 2.0f, false, true, 10, 10.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    km::game_object& rail_player = object("RailPlayer", nullptr, km::vec3(0, 1, 20));
    auto* tvx = rail_player.add_component<Tavix::TVXPlayer>();
    km::game_object& cover = object("Cover", nullptr, km::vec3(0, 1, 18));
    auto* crate = cover.add_component<Tavix::TVXDestroyable>();
    crate->health = 10.0f;
    // The new player's first frame has to pass before hurtTimeCount is written below, or its own
    // starting value would replace the row's.
    frames(1);
    if (r.in_cover) tvx->hidingObject = km::ref<Tavix::TVXHittable>(crate);
    tvx->hurtTimeCount = r.just_hurt ? 0.5f : 0.0f;  // a new player starts a hurt time of his own
    enemy_bullet_mover& b = fire(km::vec3(0, 1, 20), false, r.damage);
    // Redirects the bullet from the fixture's recording player, which it found at creation, to the
    // rail player of this row.
    b.player = km::ref<km::game_object>(&rail_player);
    const km::ref<km::game_object> bullet(&b.owner());
    frames(10);
    EXPECT_FALSE(bullet) << "it arrived";
    EXPECT_EQ(tvx->health, r.health_after);
    EXPECT_FLOAT_EQ(crate->health, r.cover_health_after);
    EXPECT_FALSE(logged_error("has no receiver")) << ::testing::PrintToString(errors());
    // Each row needs a fresh player and crate at full health; the extra frame lets the destruction
    // take effect.
    e().destroy(rail_player);
    e().destroy(cover);
    frames(1);
  }
}

// The hit is random, so the count is checked against a band: 400 rockets should hurt about 100
// times, and 61 to 139 pass. That is more than four standard deviations (about 8.7) either way.
// The message is make_damage(7) although these rockets carry a damage of 1.
TEST_F(bullet_test, a_rocket_explodes_at_its_target_and_hurts_one_time_in_four) {
  int hurt = 0;
  const int rockets = 400;
  for (int i = 0; i < rockets; ++i) {
    std::vector<std::string> rocket_heard;
    fire(km::vec3(0, 1, 4), true);
    // The rocket's recorder dies with it, so its messages are copied into a vector that outlives
    // it.
    self_->copy_to = &rocket_heard;
    const km::ref<km::game_object> rocket(&self_->owner());
    frames(2);
    ASSERT_FALSE(rocket) << "it ends at its target";
    ASSERT_EQ(rocket_heard, std::vector<std::string>{"show_explosion"});
  }
  for (const auto& h : player_->heard) {
    EXPECT_EQ(h, "make_damage(7)");
    ++hurt;
  }
  EXPECT_GT(hurt, rockets / 4 - 40);
  EXPECT_LT(hurt, rockets / 4 + 40);
}

TEST_F(bullet_test, touching_the_player_s_collider_hurts_and_flies_on) {
  struct row {
    bool rocket;
    const char* tag;
    std::vector<std::string> player_hears, self_hears;
  };
  const row rows[] = {
      {false, "Player", {"make_damage(3)"}, {}},
      {true, "Player", {"make_damage(3)"}, {"show_explosion", "Active"}},
      {false, "Untagged", {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.rocket << r.tag);
    km::game_object& shield = object("Shield", nullptr, km::vec3(0, 1, 10));
    shield.set_tag(r.tag);
    // The box reaches from z = 7 to z = 13. Five frames carry the bullet to about z = 20.8,
    // through the box but well short of its target and of the fixture's player at z = 50.
    shield.add_component<km::physics::box_collider>()->set_size(km::vec3(3, 3, 6));
    auto* heard = shield.add_component<opponent_message_record>();
    enemy_bullet_mover& b = fire(km::vec3(0, 1, 200), r.rocket, 3.0f);
    b.owner().add_component<km::physics::sphere_collider>()->set_is_trigger(true);
    b.owner().add_component<km::physics::rigid_body>()->set_is_kinematic(true);
    frames(5);
    EXPECT_EQ(heard->heard, r.player_hears);
    EXPECT_EQ(self_->heard, r.self_hears);
    EXPECT_GT(b.tf().position().z, 15.0f) << "it flies on";
    e().destroy(shield);
    e().destroy(b.owner());
    frames(1);
  }
}

}  // namespace
}  // namespace km_test
