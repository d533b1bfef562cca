/*
 * Follows a civilian from its hidden spawn through being started, running or standing, being
 * counted off the waypoint's list, and its removal. The fixture spawns it at z = 10, gives it a
 * destination and lists it beside a second object; the tests then call start_moving or die and
 * time what follows in game seconds. Leaving the list and leaving the scene are separate events,
 * so they are checked separately. A last test covers the hiding and showing of body parts on an
 * engine of its own.
 */
#include "opponents/civilian.h"

#include "opponents/hide_mesh.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"

namespace km_test {
namespace {

using kestrelmoor::Civilian;

// A civilian of the game's content spawned hidden at a marker of the current waypoint, as the
// level controller spawns it, with its destination `distance` units ahead.
class civilian_test : public opponents_test {
 protected:
  civilian_test() {
    hud_ = &make_hud();
    rail_ = make_rail();
  }
  // Replaces the waypoint's whole list, so every call starts again with two entries; the second
  // one shows that only this civilian is taken off. obj_ empties once the object is gone, but civ_
  // and anim_ are plain pointers that may be used only while obj_ holds.
  Civilian& spawn(float distance, std::string_view look = "red_shirt") {
    km::game_object* c = km::instantiate(content_template(fmt::format("templates/civilians/civilian_{}.json", look)),
                                         km::vec3(4, 0, 10), km::identity());
    km::game_object& goal = object("Goal", nullptr, km::vec3(4, 0, 10 + distance));
    civ_ = c->get_component<Civilian>();
    civ_->SetTarget(&goal);
    e().destroy(goal);  // only its position at the call counts
    rail_.waypoint->civilians = {km::ref<km::game_object>(c), km::ref<km::game_object>(&object("Other"))};
    obj_ = km::ref<km::game_object>(c);
    anim_ = c->get_component<km::animator>();
    frames(1);
    return *civ_;
  }
  bool listed() const {
    // Once the civilian is destroyed, obj_ and a stale list entry would both yield null and
    // compare equal; the extra test of obj_ keeps that from counting as listed.
    for (const auto& r : rail_.waypoint->civilians)
      if (r.get() == obj_.get() && obj_) return true;
    return false;
  }
  bool shown() const { return obj_->tf().find("Hips")->owner().active_self(); }
  // Runs frames until `done` holds; the seconds it took.
  template <typename Fn>
  double until(Fn done, float limit = 10.0f) {
    // Reaching the limit is not an error here: the time returned is then about the limit, and the
    // caller's comparison fails on it.
    const double from = now();
    while (!done() && now() < from + limit) frames(1);
    return now() - from;
  }

  kestrelmoor::InGameGUI* hud_ = nullptr;
  rail rail_;
  Civilian* civ_ = nullptr;
  km::ref<km::game_object> obj_;
  km::animator* anim_ = nullptr;
};

TEST_F(civilian_test, a_civilian_never_started_stays_hidden_at_its_marker) {
  spawn(8.0f);
  seconds(5.0f);
  ASSERT_TRUE(obj_);
  EXPECT_FALSE(shown());
  EXPECT_EQ(obj_->tf().position(), km::vec3(4, 0, 10));
  EXPECT_TRUE(listed());
  for (auto* b : obj_->get_components_in_children<km::physics::rigid_body>(true)) EXPECT_TRUE(b->is_kinematic());
  // Hidden, it cannot be hit: the rail shot's ray passes where its body would be.
  km::ray_hit hit;
  EXPECT_FALSE(km::physics::raycast(km::vec3(4, 1.2f, 0), km::vec3(0, 0, 1), hit, 20.0f));
}

TEST_F(civilian_test, a_near_destination_means_standing_three_seconds_then_leaving_one_second_later) {
  spawn(0.5f);
  // The destination is 0.5 units away, within the 1 unit that counts as arrived, so it stands
  // instead of running. Measured from here, "still" ends at 2 s, the list entry goes at 3 s and
  // the object at 4 s.
  civ_->start_moving();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(anim_->get_bool("still"));
  EXPECT_FALSE(anim_->get_bool("move"));
  const double started = now();
  EXPECT_TRUE(obj_->get_component<km::audio_source>()->is_playing()) << "it cries out";
  until([&] { return !anim_->get_bool("still"); });
  EXPECT_NEAR(now() - started, 2.0, 1.5 / 60.0);
  until([&] { return !listed(); });
  EXPECT_NEAR(now() - started, 3.0, 1.5 / 60.0) << "counted off after standing 3 s";
  ASSERT_TRUE(obj_);
  EXPECT_EQ(obj_->tag(), "Untagged");
  EXPECT_EQ(obj_->tf().position(), km::vec3(4, 0, 10)) << "it never ran";
  until([&] { return !obj_; });
  EXPECT_NEAR(now() - started, 4.0, 1.5 / 60.0);
}

TEST_F(civilian_test, reaching_the_destination_counts_it_off_there_and_it_vanishes_back_at_its_marker) {
  spawn(8.0f);
  civ_->start_moving();
  EXPECT_TRUE(anim_->get_bool("move"));
  const double out = until([&] { return !listed(); });
  // The destination is 8 units off and arrival counts from 1 unit away: 7 units at 5 a second take
  // 1.4 s.
  EXPECT_NEAR(out, 7.0 / 5.0, 2.0 / 60.0) << "within 1 unit of the far side at 5 units a second";
  ASSERT_TRUE(obj_) << "counted off at the far side, not on its return";
  EXPECT_EQ(obj_->tag(), "Untagged");
  EXPECT_TRUE(civ_->is_backing);
  // It turns at about z = 10 + 7 = 17. From there it is 6 units to within 1 unit of the marker,
  // hence the 1.2 s expected for the way back.
  EXPECT_GT(obj_->tf().position().z, 16.9f);
  EXPECT_EQ(rail_.waypoint->civilians.size(), 1u) << "the other civilian stays listed";
  const double back = until([&] { return !obj_; });
  EXPECT_NEAR(back, 6.0 / 5.0, 3.0 / 60.0) << "back within 1 unit of its marker";
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(civilian_test, one_shot_on_its_way_back_is_reported_again_shown_as_a_casualty_and_falls) {
  spawn(8.0f);
  civ_->start_moving();
  // obj_ is tested first, so civ_ is not read after the civilian has been removed.
  until([&] { return !obj_ || civ_->is_backing; });
  seconds(0.3f);
  ASSERT_TRUE(obj_);
  const std::size_t listed_before = rail_.waypoint->civilians.size();
  civ_->die();
  EXPECT_EQ(rail_.waypoint->civilians.size(), listed_before) << "already off the list";
  EXPECT_TRUE(hud_->misslife_obj->active_self()) << "the casualty warning";
  EXPECT_FALSE(civ_->can_move);
  const km::vec3 where = obj_->tf().position();
  frames(2);
  // Two frames after the shot the animator may still be blending, so the death state can be either
  // the current or the next one.
  EXPECT_TRUE(anim_->current_state_info(0).is_name("die") || anim_->next_state_info(0).is_name("die"));
  // With the two frames above, this stops at about 2.93 s after the shot, just before the removal;
  // the 0.2 s below carry it past 3 s.
  seconds(2.9f);
  ASSERT_TRUE(obj_);
  EXPECT_EQ(obj_->tf().position(), where) << "it falls where it was shot";
  seconds(0.2f);
  EXPECT_FALSE(obj_) << "removed 3 s after the shot";
}

TEST_F(civilian_test, a_shot_on_the_way_out_counts_it_off_at_once) {
  for (const char* look : {"red_shirt", "yellow_dress", "white_shirt"}) {
    SCOPED_TRACE(look);
    spawn(8.0f, look);
    civ_->start_moving();
    seconds(0.5f);
    ASSERT_TRUE(listed());
    // The warning is cleared first, because the previous look's shot may have left it up and the
    // check after die would then prove nothing.
    hud_->misslife_obj->set_active(false);
    // The rail shot finds the civilian through the collider it hits.
    km::ray_hit hit;
    ASSERT_TRUE(km::physics::raycast(obj_->tf().position() + km::vec3(0, 1.2f, -5), km::vec3(0, 0, 1), hit, 10.0f));
    // The ray meets a collider on some part of the body, so the component is looked for upwards
    // from there.
    Civilian* hit_civ = hit.object->get_component_in_parent<Civilian>();
    ASSERT_EQ(hit_civ, civ_);
    hit_civ->die();
    EXPECT_FALSE(listed());
    EXPECT_EQ(obj_->tag(), "Untagged");
    EXPECT_TRUE(hud_->misslife_obj->active_self());
    seconds(3.1f);
    EXPECT_FALSE(obj_);
  }
}

TEST(hide_mesh, hides_and_shows_every_listed_part_and_skips_gone_ones) {
  km::engine e;
  km::game_object& body = e.create_object("Body");
  km::game_object& hat = e.create_object("Hat");
  km::game_object& gone = e.create_object("Gone");
  auto* h = e.create_object("Civ").add_component<kestrelmoor::HideMesh>();
  // The object to be lost stands between the other two, so the hat shows that the walk goes on
  // past an empty entry.
  h->meshes = {km::ref<km::game_object>(&body), km::ref<km::game_object>(&gone), km::ref<km::game_object>(&hat)};
  e.destroy(gone);
  // A frame runs after the destroy so that the object is really gone, and its entry empty, before
  // the list is used.
  e.frame(1.0f / 60.0f);
  h->HideTheMesh();
  EXPECT_FALSE(body.active_self());
  EXPECT_FALSE(hat.active_self());
  h->ShowTheMesh();
  EXPECT_TRUE(body.active_self());
  EXPECT_TRUE(hat.active_self());
}

}  // namespace
}  // namespace km_test
