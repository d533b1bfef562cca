// The main camera's focus aid: what it focuses on, how it narrows and turns, and how it lets go.
#include "rail_rig.h"

namespace km_test {
namespace {

struct focus_case {
  const char* name;
  bool civilian;
  int index;
  bool want_focus;
};

class focus_pick_test : public rail_rig, public ::testing::WithParamInterface<focus_case> {};

// Asks for an entry by its index and kind. The call returns the part to aim at, while the part the
// camera turns to is kept in objectToFocusOn; for a soldier these are Head and Chest.
TEST_P(focus_pick_test, an_entry_of_the_waypoint_is_focused_and_its_marked_part_returned) {
  rig_options o;
  o.soldiers = 2;
  o.civilian = true;
  build(o);
  // The civilian gets two separate parts so that a mix-up of the returned one and the focused one
  // would show in their names.
  km::game_object& focus_part = child("CivilianChest", civilian_->owner());
  km::game_object& target_part = child("CivilianHead", civilian_->owner());
  civilian_->objToFocusOn = km::ref<km::game_object>(&focus_part);
  civilian_->objToTarget = km::ref<km::game_object>(&target_part);
  const focus_case& c = GetParam();
  km::game_object* got = focus_->SetEnemyObjectToFocusOn(w1_, c.index, c.civilian);
  // The three flags move together: an index out of range, -1 included, must leave them off and no
  // object set.
  EXPECT_EQ(focus_->canLook, c.want_focus);
  EXPECT_EQ(focus_->nowLook, c.want_focus);
  EXPECT_EQ(focus_->canChangeFieldOfView, c.want_focus);
  if (!c.want_focus) {
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(focus_->objectToFocusOn);
    return;
  }
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->name(), c.civilian ? "CivilianHead" : "Head");
  EXPECT_EQ(focus_->objectToFocusOn->name(), c.civilian ? "CivilianChest" : "Chest");
  if (!c.civilian) {
    // The soldiers' parts share their names, so the parent is what proves that the right soldier
    // was picked.
    EXPECT_EQ(got->parent(), w1_->enemies[static_cast<std::size_t>(c.index)].get());
  }
}

INSTANTIATE_TEST_SUITE_P(entries, focus_pick_test,
                         ::testing::Values(focus_case{"first_soldier", false, 0, true},
                                           focus_case{"second_soldier", false, 1, true},
                                           focus_case{"past_the_soldiers", false, 2, false},
                                           focus_case{"before_the_first", false, -1, false},
                                           focus_case{"the_civilian", true, 0, true},
                                           focus_case{"past_the_civilians", true, 1, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(rail_rig, focusing_narrows_the_view_slowly_and_letting_go_widens_it_five_times_faster) {
  build();
  km::game_object& probe = object("Probe", nullptr, km::vec3(6, 1.6f, 8));
  focus_->objectToFocusOn = km::ref<km::game_object>(&probe);
  // The probe isn't an entry of a waypoint, so the state that a successful pick would set is put
  // in place by hand.
  focus_->canLook = focus_->nowLook = focus_->canChangeFieldOfView = true;
  seconds(4.0f);
  EXPECT_NEAR(main_camera_->field_of_view(), 56.0f, 0.05f);
  const km::vec3 to = km::normalized(probe.tf().position() - main_camera_->tf().position());
  EXPECT_GT(km::dot(main_camera_->tf().forward(), to), 0.999f) << "turned onto it";
  // The view narrows by one degree a second, 60 to 56 in the first four. After 24 seconds it would
  // be at 36, so reaching exactly 40 shows the lower stop.
  seconds(20.0f);
  EXPECT_FLOAT_EQ(main_camera_->field_of_view(), 40.0f);
  EXPECT_FALSE(focus_->canChangeFieldOfView);
  focus_->Defocus();
  // The rotation snaps back within a single frame, while the view widens over time at five degrees
  // a second: 40 to 50 in two seconds and 60 after four.
  frames(1);
  EXPECT_TRUE(km::same_rotation(main_camera_->tf().local_rotation(), km::identity()));
  seconds(2.0f);
  EXPECT_NEAR(main_camera_->field_of_view(), 50.0f, 0.2f);
  seconds(2.0f);
  EXPECT_FLOAT_EQ(main_camera_->field_of_view(), 60.0f);
  EXPECT_EQ(main_camera_->tf().position(), head_->tf().position());
}

TEST_F(rail_rig, smooth_look_turns_at_most_damping_degrees_a_second) {
  build();
  const km::quat before = main_camera_->tf().rotation();
  const km::vec3 right_of_it = main_camera_->tf().position() + km::vec3(10, 0, 0);
  // No frames run in between, so the calls alone turn the camera: 30 steps of 5/60 of a degree
  // make 2.5 degrees. The target lies much further round, so the cap holds throughout.
  for (int i = 0; i < 30; ++i) focus_->SmoothLook(right_of_it);  // a sixtieth of a second each
  EXPECT_NEAR(km::angle(before, main_camera_->tf().rotation()), 30 * 5.0f / 60.0f, 1e-2f);
  EXPECT_GT(main_camera_->tf().forward().x, 0.0f);
}

TEST_F(rail_rig, without_an_authored_return_point_the_camera_returns_to_the_root_of_its_hierarchy) {
  build();
  km::game_object& cam = child("SecondCamera", *head_);
  cam.add_component<km::camera>();
  auto* aid = cam.add_component<Tavix::FocusOnEnemy>();
  frames(1);
  EXPECT_EQ(aid->player.get(), env_);
  const float from = km::distance(cam.tf().position(), env_->tf().position());
  // The camera travels back at one unit a second, so after one second the distance to the root
  // must have shrunk by one.
  seconds(1.0f);
  EXPECT_NEAR(km::distance(cam.tf().position(), env_->tf().position()), from - 1.0f, 0.02f);
}

}  // namespace
}  // namespace km_test
