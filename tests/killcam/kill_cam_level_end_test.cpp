// A wave level of the game played to its end with the last soldier shot through the rifle rig:
// the shot becomes the golden bullet, the kill cam runs and gives the game back, and the level
// ends as won with the coins paid once, as the plain kill ended it.
#include <gtest/gtest.h>

#include <cmath>

#include "../game_test.h"
#include "killcam/golden_effect_controller.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "level/lookups.h"
#include "opponents/enemy_spawner.h"
#include "opponents/lookups.h"
#include "sniper/fps_input_controller.h"
#include "sniper/gun.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"
#include "sniper/mouse_look.h"

namespace km_test {
namespace {

namespace tags = kestrelmoor::tags;
using kestrelmoor::GameManager;
using kestrelmoor::golden_effect_controller;

// Depth first: a child's name is tested before its subtree is entered, and that subtree is
// searched before the next sibling. The first match in that order wins, so a deep match under an
// earlier child beats a direct child further on. The root itself is not tested.
km::transform* descendant(km::transform& t, std::string_view name) {
  for (km::transform* c : t.children()) {
    if (c->owner().name() == name) return c;
    if (km::transform* d = descendant(*c, name)) return d;
  }
  return nullptr;
}

class KillCamLevelEnd : public game_test {
 protected:
  // The flags and the level number are static and the profile values decide what "won" will look
  // like, so they are set before the scene loads. With coins at 0 and one level unlocked, the
  // later checks can compare against known starting values.
  KillCamLevelEnd() : game_test(3) {
    golden_effect_controller::is_golden_bullet = false;
    GameManager::level_no = 1;
    prefs().set_int("levels_unlocked", 1);
    prefs().set_int("total_coins", 0);
    EXPECT_TRUE(session_->scenes()->load_now("1"));
    frames(2);
  }
  // These flags are static and would outlive the fixture, so a test that stops in mid-flight must
  // not hand them to the next one.
  ~KillCamLevelEnd() override {
    golden_effect_controller::is_golden_bullet = false;
    kestrelmoor::Gun::Zooming = false;
    kestrelmoor::Gun::flag_alarmed = false;
  }

  // The limit is counted in frames at 60 to the second, so slow motion does not stretch it: 20
  // seconds is 1200 frames. The condition is tested before each frame, which makes an already true
  // one cost nothing, and once more after the last.
  template <typename F>
  bool until(F done, float max_seconds) {
    for (int i = 0; i < static_cast<int>(max_seconds * 60.0f); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  // Each blow is followed by a frame before the tag is looked up again. The loop relies on a
  // struck soldier losing the enemy_soldier tag.
  void kill_all_but(std::size_t keep) {
    while (e().count_with_tag(tags::enemy_soldier) > keep) {
      e().find_with_tag(tags::enemy_soldier)->send_message("damage_is", 500.0f);
      frames(1);
    }
  }
  // The view turned onto `soldier`'s head as a drag would ask for it, until the rifle is ready.
  void aim_at(km::game_object& soldier, kestrelmoor::Gun& gun) {
    km::game_object& player = *e().find_with_tag(tags::player);
    km::transform* head = player.tf().find("Head");
    auto* look = head->owner().get_component<kestrelmoor::MouseLook>();
    for (int i = 0; i < 600; ++i) {
      // Looked up anew each frame, since the soldier may move or animate while the rifle gets
      // ready. Without a head the spine serves, and failing that a point 1.1 above his root.
      km::transform* aim = descendant(soldier.tf(), "Head");
      if (aim == nullptr) aim = descendant(soldier.tf(), "Spine");
      const km::vec3 target = aim != nullptr ? aim->position() : soldier.tf().position() + km::vec3(0, 1.1f, 0);
      const km::vec3 d = target - head->position();
      // Yaw is measured from +z and then made relative to the player's body. A target at d = (10,
      // 0, 10) lies at 45 degrees; with the body turned to 30, the look gets 15.
      const float yaw = km::degrees(std::atan2(d.x, d.z)) - player.tf().local_euler_angles().y;
      const float pitch = km::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
      // Both the current and the wanted angle are written, leaving no gap between them to be
      // smoothed out.
      look->rotationX = look->rotationXtemp = yaw;
      look->rotationY = look->rotationYtemp = pitch;
      head->set_local_rotation(km::euler(-pitch, yaw, 0.0f));
      // At least 21 frames run even if the rifle is ready at once. The return comes straight after
      // the rotation is set, so the caller fires along the angles just computed.
      if (gun.gunState == kestrelmoor::Gun::ready && i > 20) return;
      frames(1);
    }
  }
};

TEST_F(KillCamLevelEnd, TheLastSoldiersShotRunsTheKillCamAndTheWinIsPaidOnce) {
  auto starters = e().find_objects_of_type<kestrelmoor::game_starter>();
  ASSERT_EQ(starters.size(), 1u);
  starters[0]->start_the_game();
  frames(1);
  km::game_object* env = e().find_with_tag(tags::env);
  ASSERT_NE(env, nullptr);
  auto* spawner = env->get_component<kestrelmoor::enemy_spawner>();
  ASSERT_NE(spawner, nullptr);
  const int waves = 3;
  for (int wave = 1; wave <= waves; ++wave) {
    // Waiting for the wave number and all three soldiers together keeps the killing from starting
    // on a half-spawned wave. Three waves of three give the nine kills checked at the end.
    ASSERT_TRUE(
        until([&] { return spawner->current_wave == wave && e().count_with_tag(tags::enemy_soldier) == 3; }, 20.0f))
        << "wave " << wave;
    kill_all_but(wave == waves ? 1 : 0);
  }
  ASSERT_TRUE(until([&] { return e().count_with_tag(tags::enemy) == 1; }, 30.0f)) << "the helicopter";
  e().find_with_tag(tags::enemy)->send_message("damage", 1000);
  seconds(1.0f);
  auto* manager = e().find_with_tag(tags::ingamegui)->get_component<GameManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->is_game_end) << "one soldier is still standing";

  // The last soldier, from the post: a shot that finds his cover is tried again.
  kestrelmoor::Gun* gun = nullptr;
  for (kestrelmoor::Gun* g : e().find_objects_of_type<kestrelmoor::Gun>()) gun = g;
  ASSERT_NE(gun, nullptr);
  auto* input = e().find_with_tag(tags::player)->get_component<kestrelmoor::FPSInputController>();
  ASSERT_NE(input, nullptr);
  km::game_object* last = e().find_with_tag(tags::enemy_soldier);
  ASSERT_NE(last, nullptr);
  seconds(8.0f);  // at his firing point
  bool golden = false;
  // The flag is read one frame after the press, and the loop stops at the first golden shot so
  // that no second shot is fired into the kill cam.
  for (int attempt = 0; attempt < 40 && !golden; ++attempt) {
    aim_at(*last, *gun);
    input->shoot_pressed();
    frames(1);
    golden = golden_effect_controller::is_golden_bullet;
  }
  ASSERT_TRUE(golden) << "the last soldier's shot never became the golden bullet";
  EXPECT_LT(e().time().time_scale, 1.0f);
  EXPECT_EQ(last->tag(), "enemy_soldier") << "the blow waits for the flight";

  ASSERT_TRUE(until([] { return !golden_effect_controller::is_golden_bullet; }, 20.0f)) << "the kill cam never ended";
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_EQ(last->tag(), "dead_soldier");
  ASSERT_TRUE(until([&] { return manager->is_game_end; }, 5.0f));
  EXPECT_TRUE(manager->is_game_status);
  auto* hud = e().find_with_tag(tags::ingamegui)->get_component<kestrelmoor::InGameGUI>();
  ASSERT_TRUE(until([&] { return hud->is_game_ended; }, 5.0f));
  EXPECT_EQ(GameManager::soldier_killed, 9);
  // Eight soldiers fell to plain damage messages, so the single head shot counted is the rifle's.
  EXPECT_EQ(GameManager::headshot_count, 1) << "the head shot's badge came with the impact";
  // Taken once the win is shown, then compared again ten seconds later: a second payment would
  // raise the total, and a second unlock would move the level past 2.
  const int paid = prefs().get_int("total_coins");
  EXPECT_GT(paid, 0);
  EXPECT_EQ(prefs().get_int("levels_unlocked"), 2);
  seconds(10.0f);
  EXPECT_EQ(prefs().get_int("total_coins"), paid) << "the win was paid again";
  EXPECT_EQ(prefs().get_int("levels_unlocked"), 2);
}

}  // namespace
}  // namespace km_test
