/*
 * Checks what a TVXHittable does when struck: it spawns its hit effect, flashes the emission of
 * one renderer for a frame, and remembers who hit it. The fixture puts the component on a crate
 * and the renderer on a child, so messages sent upwards from the child have to climb to the
 * parent. Hits come in as a ray hit or as a projectile, some by message and some by direct call.
 */
#include "opponents/tvx_hittable.h"

#include "opponents/tvx_projectile.h"
#include "opponents_fixture.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace km_test {
namespace {

using Tavix::TVXHittable;

class hittable_test : public opponents_test {
 protected:
  hittable_test() {
    target_ = &object("Crate", nullptr, km::vec3(0, 1, 5));
    hittable_ = target_->add_component<TVXHittable>();
    km::game_object& body = object("Body", target_, km::vec3(0, 1, 5));
    body.add_component<km::mesh_filter>();
    renderer_ = body.add_component<km::mesh_renderer>();
    renderer_->emission_color = km::color(0.1f, 0.2f, 0.3f, 1.0f);
    hittable_->flashObject = km::ref<km::renderer>(renderer_);
    hittable_->hitEffect = make_template("Sparks", [](km::game_object&) {});
  }
  // Reads the colour back from the material, so the tests see what it holds and not the
  // emission_color field set in the constructor.
  km::color emission() { return renderer_->get_material().get_color("_EmissionColor"); }

  km::game_object* target_ = nullptr;
  TVXHittable* hittable_ = nullptr;
  km::mesh_renderer* renderer_ = nullptr;
};

TEST_F(hittable_test, a_ray_hit_places_the_effect_along_the_normal_and_attaches_it_only_when_asked) {
  struct row {
    bool attach;
    km::vec3 normal;
  };
  for (const row r : {row{true, {0, 0, -1}}, row{false, {1, 0, 0}}}) {
    SCOPED_TRACE(r.attach);
    hittable_->attachHitEffect = r.attach;
    km::ray_hit hit;
    hit.point = km::vec3(0.2f, 1.3f, 4.5f);
    hit.normal = r.normal;
    hittable_->HitObject(hit);
    km::game_object* fx = e().find_by_name("Sparks(Clone)");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), r.attach ? target_ : nullptr);
    EXPECT_LT(km::distance(fx->tf().position(), hit.point), 1e-4f) << "world placement kept when attached";
    EXPECT_LT(km::distance(fx->tf().forward(), r.normal), 1e-4f);
    // The next row looks the effect up by the same name, so this one has to be gone first.
    e().destroy(*fx);
    frames(2);
  }
}

TEST_F(hittable_test, the_flash_shows_for_one_frame_then_puts_the_emission_back) {
  const km::color before = emission();
  km::ray_hit hit;
  hit.normal = km::vec3(0, 1, 0);
  // Sent as the shooting code sends it: upwards from the struck collider, nobody required.
  renderer_->owner().send_message_upwards(km::message_id("HitObject"), hit, km::send_options::dont_require_receiver);
  EXPECT_EQ(emission(), hittable_->hitFlashColor);
  EXPECT_EQ(hittable_->defaultColor, before);
  frames(2);
  EXPECT_EQ(emission(), before) << "a wait of one frame's time";
  // The text after << is built only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(hittable_test, the_hitter_arrives_by_message_and_a_missing_flash_renderer_is_skipped) {
  km::game_object& p = object("Player");
  auto* player = p.add_component<Tavix::TVXPlayer>();
  renderer_->owner().send_message_upwards(km::message_id("SetHitter"), km::ref<km::component>(player),
                                          km::send_options::dont_require_receiver);
  EXPECT_EQ(hittable_->hitByPlayer.get(), player);

  // With no renderer to flash, the only thing checked is that the hit logs no error.
  hittable_->flashObject = nullptr;
  hittable_->HitObject(km::ray_hit{});
  frames(2);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(hittable_test, a_projectile_on_hidden_cover_shows_its_effect_where_the_projectile_is_without_a_flash) {
  km::game_object& shot = object("Shot", nullptr, km::vec3(1, 2, 3));
  // A quarter turn tells a copied rotation from the default one, which an unrotated shot could not
  // do.
  shot.tf().set_rotation(km::euler(0, 90, 0));
  auto* projectile = shot.add_component<Tavix::TVXProjectile>();
  target_->set_active(false);
  const km::color before = emission();
  hittable_->HitObject(projectile);
  km::game_object* fx = e().find_by_name("Sparks(Clone)");
  ASSERT_NE(fx, nullptr);
  EXPECT_LT(km::distance(fx->tf().position(), km::vec3(1, 2, 3)), 1e-4f);
  EXPECT_TRUE(km::same_rotation(fx->tf().rotation(), shot.tf().rotation(), 1e-4f));
  EXPECT_EQ(emission(), before) << "no flash on an inactive object";
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace km_test
