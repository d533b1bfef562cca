/*
 * Checks two small scene helpers: one turns objects toward the main camera, the other sets the UI
 * selection when its panel is enabled. The look-at instances share one static camera reference,
 * which the first test clears before and after itself.
 */
#include "level/support/tvx_look_at.h"

#include "level/support/tvx_select_button.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXLookAt;
using Tavix::TVXSelectButton;

TEST_F(support_test, look_at_keeps_every_instance_facing_the_main_camera_as_either_moves) {
  // The static reference outlives a test, so one left by an earlier scene has to be cleared before
  // the lookup can be checked.
  TVXLookAt::targetCamera = {};
  km::game_object& cam = make("Camera", "MainCamera");
  cam.add_component<km::camera>();
  cam.tf().set_position(km::vec3(0, 2, -10));
  km::game_object& sign = object("Sign");
  sign.tf().set_position(km::vec3(5, 2, 0));
  sign.add_component<TVXLookAt>();
  km::game_object& marker = object("Marker");
  marker.tf().set_position(km::vec3(-3, 6, 4));
  marker.add_component<TVXLookAt>();
  frames(1);
  EXPECT_EQ(TVXLookAt::targetCamera.get(), &cam) << "the main camera's placement, found once for all";
  // The dot product of two unit vectors is 1 when the sign faces the camera exactly; 0.9999 allows
  // an error of about 0.8 degrees.
  auto faces = [&](const km::game_object& o) {
    return km::dot(o.tf().forward(), km::normalized(cam.tf().position() - o.tf().position()));
  };
  EXPECT_GT(faces(sign), 0.9999f);
  EXPECT_GT(faces(marker), 0.9999f);
  cam.tf().set_position(km::vec3(20, 0, 3));
  sign.tf().set_position(km::vec3(0, -4, 1));
  frames(1);
  EXPECT_GT(faces(sign), 0.9999f);
  EXPECT_GT(faces(marker), 0.9999f);
  TVXLookAt::targetCamera = {};
}

TEST_F(support_test, select_button_selects_its_button_each_time_its_screen_is_shown) {
  ASSERT_NE(session_->ui(), nullptr);
  km::game_object& panel = object("Panel");
  km::game_object& play = make("Play", "Untagged", &panel);
  km::game_object& other = make("Other", "Untagged", &panel);
  panel.add_component<TVXSelectButton>()->selectedButton = km::ref<km::game_object>(&play);
  auto& events = session_->ui()->events();
  EXPECT_EQ(events.selected(), nullptr) << "set only when the panel is enabled";
  panel.set_active(false);
  panel.set_active(true);
  EXPECT_EQ(events.selected(), &play);
  // Moving the selection away first makes the next enabling visible. Hiding the panel leaves that
  // other selection as it is.
  events.set_selected(&other);
  panel.set_active(false);
  EXPECT_EQ(events.selected(), &other);
  panel.set_active(true);
  EXPECT_EQ(events.selected(), &play);
  e().destroy(play);
  frames(1);
  EXPECT_EQ(events.selected(), nullptr) << "a destroyed selection is none";
}

}  // namespace
}  // namespace km_test
