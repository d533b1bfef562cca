/*
 * Checks how a destroyable object loses health, dies, pays a bonus, leaves a death effect and
 * drops items, and how a damaging area feeds into that. The first fixture holds one barrel and one
 * player; health changes go through ChangeHealth, which updates the bar and leads to death once
 * nothing is left. The second fixture adds a trigger zone and bodies that are moved in and out of
 * it, so there damage arrives through physics and needs frames to pass. Health starts at 10
 * throughout unless a test sets it.
 */
#include "opponents/tvx_destroyable.h"

#include "opponents/tvx_area_of_effect.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace km_test {
namespace {

using Tavix::TVXDestroyable;
using Tavix::TVXPlayer;

class destroyable_test : public opponents_test {
 protected:
  destroyable_test() {
    thing_ = &object("Barrel", nullptr, km::vec3(2, 0, 6));
    d_ = thing_->add_component<TVXDestroyable>();
    km::game_object& p = player_body();
    player_ = p.add_component<TVXPlayer>();
  }
  km::ui::image& health_bar() {
    // The names matter: the fill is looked up below the bar by the path "Empty/Full", so renaming
    // either child leaves the bar without its fill.
    km::game_object& bar = object("Bar", thing_, km::vec3(2, 2, 6));
    km::game_object& empty = object("Empty", &bar);
    fill_ = object("Full", &empty).add_component<km::ui::image>();
    d_->healthBar = km::ref<km::game_object>(&bar);
    return *fill_;
  }

  km::game_object* thing_ = nullptr;
  TVXDestroyable* d_ = nullptr;
  TVXPlayer* player_ = nullptr;
  km::ui::image* fill_ = nullptr;
};

TEST_F(destroyable_test, the_first_change_takes_the_ceiling_and_the_bar_shows_the_share_facing_the_camera) {
  km::ui::image& fill = health_bar();
  km::game_object& cam = object("Camera", nullptr, km::vec3(-3, 1.5f, -4));
  cam.set_tag("MainCamera");
  cam.add_component<km::camera>();
  // A ceiling of -1 means that none has been taken yet. The first change takes it from the health
  // held before the change: 10 becomes the ceiling, 10 - 3 leaves 7, and the bar shows 7 / 10 =
  // 0.7.
  ASSERT_EQ(d_->healthMax, -1.0f);
  d_->ChangeHealth(-3);
  EXPECT_FLOAT_EQ(d_->healthMax, 10.0f);
  EXPECT_FLOAT_EQ(d_->health, 7.0f);
  EXPECT_FLOAT_EQ(fill.fill_amount, 0.7f);
  const km::vec3 bar = d_->healthBar->tf().position();
  // The bar's forward axis points from the camera to the bar, that is away from the viewer, not
  // back at the camera.
  EXPECT_LT(km::distance(d_->healthBar->tf().forward(), km::normalized(bar - cam.tf().position())), 1e-4f);
  d_->ChangeHealth(-2);
  EXPECT_FLOAT_EQ(d_->healthMax, 10.0f) << "the ceiling is taken once";
  EXPECT_FLOAT_EQ(fill.fill_amount, 0.5f);
  EXPECT_FALSE(d_->isDead);
}

TEST_F(destroyable_test, a_change_of_zero_refreshes_and_kills_only_what_has_no_health_left) {
  struct row {
    float health;
    bool dies;
  };
  // The limit is zero itself: exactly 0 dies, while 0.5 lives, so health is not rounded to whole
  // points before the test.
  for (const row r : {row{0.0f, true}, row{-2.0f, true}, row{0.5f, false}, row{1.0f, false}}) {
    SCOPED_TRACE(r.health);
    TVXDestroyable& d = *object("Prop").add_component<TVXDestroyable>();
    d.health = r.health;
    d.ChangeHealth(0);
    EXPECT_EQ(d.isDead, r.dies);
    EXPECT_EQ(d.owner().active_self(), !r.dies) << "death deactivates, it does not destroy";
  }
}

TEST_F(destroyable_test, a_second_death_pays_nothing_and_a_revived_object_reuses_its_death_effect) {
  d_->deathEffect = make_template("Wreck", [](km::game_object&) {});
  d_->bonus = 25;
  // The multiplier applies to the bonus, so one death pays 25 x 2 = 50.
  d_->SetBonusMultiplier(2);
  frames(1);  // the player starts with his score label
  d_->SetHitter(player_);
  d_->ChangeHealth(-10);
  EXPECT_TRUE(d_->isDead);
  EXPECT_FALSE(thing_->active_self());
  EXPECT_EQ(player_->score, 50);
  EXPECT_EQ(count_named("Wreck(Clone)"), 1u);
  km::game_object* wreck = d_->currentDeathEffect.get();
  ASSERT_NE(wreck, nullptr);
  EXPECT_LT(km::distance(wreck->tf().position(), thing_->tf().position()), 1e-4f);

  d_->Die();
  d_->ChangeHealth(-5);
  EXPECT_EQ(player_->score, 50) << "no second bonus";

  // Revived as the level controller does it, then killed again.
  wreck->set_active(false);
  d_->isDead = false;
  thing_->set_active(true);
  // Health has to be refilled before the zero change below, since that change would kill again an
  // object whose health is still at or below zero.
  d_->health = d_->healthMax;
  d_->ChangeHealth(0);
  EXPECT_FALSE(d_->isDead);
  d_->ChangeHealth(-10);
  EXPECT_EQ(count_named("Wreck(Clone)"), 1u) << "the first wreck comes back";
  EXPECT_EQ(d_->currentDeathEffect.get(), wreck);
  EXPECT_TRUE(wreck->active_self());
  // The hitter and the multiplier survive the revival, so the second death pays another 50 on top
  // of the first.
  EXPECT_EQ(player_->score, 100);
}

TEST_F(destroyable_test, the_death_effect_plays_dead_and_turns_by_whole_degrees_about_the_vertical) {
  auto controller = std::make_shared<km::animator_controller>();
  km::controller_layer layer;
  layer.name = "base";
  layer.states = {km::controller_state{"Standing", "", {}, 1.0f, true},
                  km::controller_state{"Dead", "", {}, 1.0f, false}};
  controller->layers = {layer};
  d_->deathEffect = make_template("Wreck", [&](km::game_object& o) {
    o.add_component<km::animator>()->controller = km::asset_ref<km::animator_controller>(controller);
  });
  // A starting yaw other than zero shows that the random turn is added to the object's own
  // rotation.
  thing_->tf().set_rotation(km::euler(0, 30, 0));
  d_->Die();
  km::game_object* wreck = d_->currentDeathEffect.get();
  ASSERT_NE(wreck, nullptr);
  const km::vec3 angles = wreck->tf().euler_angles();
  EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
  EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
  // The difference is taken the short way round, so a wreck facing 200 degrees counts as turned by
  // 170. The range is half open: -180 is allowed and 180 is not.
  const float turned = km::delta_angle(30.0f, angles.y);
  EXPECT_NEAR(turned, std::round(turned), 1e-2f) << turned;
  EXPECT_GE(turned, -180.0f);
  EXPECT_LT(turned, 180.0f);
  frames(1);
  EXPECT_TRUE(wreck->get_component<km::animator>()->current_state_info(0).is_name("Dead"));
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(destroyable_test, drops_follow_the_chance_and_an_empty_list_draws_nothing) {
  const km::asset_ref<km::prefab> medkit = make_template("Medkit", [](km::game_object& o) { o.set_active(false); });
  const km::asset_ref<km::prefab> ammo = make_template("Ammo", [](km::game_object& o) { o.set_active(false); });
  struct row {
    const char* what;
    float chance;
    bool with_drops;
    std::size_t deaths;
    std::size_t drops_min, drops_max;
  };
  // For the middle row 200 deaths at one half give 100 drops on average with a deviation of about
  // 7, so 70 to 130 leaves more than four deviations on either side.
  const row rows[] = {
      {"certain", 1.0f, true, 40, 40, 40},
      {"half", 0.5f, true, 200, 70, 130},
      {"no list", 1.0f, false, 20, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Drops of earlier rows stay in the scene, so each row measures its own as a difference from
    // this count.
    std::size_t before = count_named("Medkit(Clone)") + count_named("Ammo(Clone)");
    for (std::size_t i = 0; i < r.deaths; ++i) {
      km::game_object& o = object("Prop", nullptr, km::vec3(0, 0, 3));
      auto* d = o.add_component<TVXDestroyable>();
      d->dropChance = r.chance;
      d->dropOffset = 1.5f;
      if (r.with_drops) d->itemDrops = {medkit, ammo};
      // This is a copy of the engine's generator, not a reference. If Die draws nothing, both give
      // the same next number; a single draw would put them out of step.
      km::random_source probe = e().random();
      d->Die();
      if (!r.with_drops) {
        EXPECT_EQ(e().random().next_u32(), probe.next_u32()) << "no draw without candidates";
      }
    }
    const std::size_t dropped = count_named("Medkit(Clone)") + count_named("Ammo(Clone)") - before;
    EXPECT_GE(dropped, r.drops_min);
    EXPECT_LE(dropped, r.drops_max);
  }
  // A drop is raised above the object and switched on even when its template is off.
  for (const auto& o : e().objects()) {
    if (o->name() != "Medkit(Clone)") continue;
    EXPECT_TRUE(o->active_self());
    EXPECT_NEAR(o->tf().position().y, 1.5f, 1e-4f);
  }
  EXPECT_GT(count_named("Medkit(Clone)"), 0u);
  EXPECT_GT(count_named("Ammo(Clone)"), 0u);
}

TEST_F(destroyable_test, a_bar_without_its_fill_is_named_in_an_error_and_health_still_changes) {
  // This bar has no children at all, so the lookup of its fill must fail without stopping the
  // health change.
  d_->healthBar = km::ref<km::game_object>(&object("BrokenBar", thing_));
  d_->ChangeHealth(-4);
  EXPECT_FLOAT_EQ(d_->health, 6.0f);
  EXPECT_TRUE(logged_error("Empty/Full")) << ::testing::PrintToString(errors());
}

// The area takes its damage once per entry of a collider whose own object is destroyable.
class area_test : public destroyable_test {
 protected:
  area_test() {
    km::game_object& zone = object("Fire", nullptr, km::vec3(0, 0, 0));
    zone.add_component<km::physics::box_collider>()->set_is_trigger(true);
    zone.add_component<Tavix::TVXAreaOfEffect>()->damage = 4;
  }
  // A kinematic body carried through the zone and back out, `passes` times.
  TVXDestroyable& walker(std::string_view name, bool destroyable_on_parent) {
    km::game_object& top = object(name, nullptr, km::vec3(5, 0, 0));
    km::game_object& shape = object("Shape", &top, km::vec3(5, 0, 0));
    // The collider sits on the child and the body on the parent, so the place of the destroyable
    // decides whether the zone finds it on the collider's own object.
    shape.add_component<km::physics::box_collider>()->set_size(km::vec3(0.4f));
    top.add_component<km::physics::rigid_body>()->set_is_kinematic(true);
    return *(destroyable_on_parent ? &top : &shape)->add_component<TVXDestroyable>();
  }
  void pass(km::game_object& who, int passes) {
    for (int i = 0; i < passes; ++i) {
      who.tf().set_position(km::vec3(0, 0, 0));
      // Frames must run at both ends, or physics would not see the body enter and leave.
      frames(3);
      who.tf().set_position(km::vec3(5, 0, 0));
      frames(3);
    }
  }
};

TEST_F(area_test, each_entry_of_the_collider_s_own_object_counts_once_and_pays_no_bonus) {
  TVXDestroyable& on_collider = walker("Walker", false);
  TVXDestroyable& above = walker("Carrier", true);
  on_collider.bonus = above.bonus = 10;
  frames(2);
  EXPECT_EQ(Tavix::TVXAreaOfEffect::playerObject.get(), player_);
  km::game_object& walker_top = *on_collider.owner().parent();
  walker_top.tf().set_position(km::vec3(0, 0, 0));
  frames(30);
  EXPECT_FLOAT_EQ(on_collider.health, 6.0f) << "staying inside does nothing more";
  walker_top.tf().set_position(km::vec3(5, 0, 0));
  frames(3);
  // The second entry takes 6 to 2 and the third takes 2 to -2, which kills.
  pass(walker_top, 1);
  EXPECT_FLOAT_EQ(on_collider.health, 2.0f);
  pass(walker_top, 1);
  EXPECT_TRUE(on_collider.isDead);
  EXPECT_EQ(player_->score, 0) << "nobody shot it";

  // Two counted entries would have left 2 here, so an unchanged 10 shows that the parent is not
  // searched.
  pass(above.owner(), 2);
  EXPECT_FLOAT_EQ(above.health, 10.0f) << "the destroyable above the collider is not in the area";
}

}  // namespace
}  // namespace km_test
