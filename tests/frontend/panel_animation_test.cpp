// The panel animations: a pop-up or slide opened while the game is paused still arrives and
// reveals what follows it; a slide reveals early; a finished pop-up without the quick restart
// reveals again at once; a pop-up tied to a sound that never played still settles; a label
// blinks a half second off, a half second on.
#include "frontend/panel_animation.h"
#include "../game_test.h"
#include "frontend/game_manager1.h"
#include "platform/ui/text_label.h"

namespace km_test {
namespace {

using kestrelmoor::BlinkingText;
using kestrelmoor::curveMove;
using kestrelmoor::popup_scaling;

class PanelAnimation : public game_test {
 protected:
  PanelAnimation() : game_test(1) {}

  // A hidden panel with the component set up by `setup`, and one follow-up object.
  template <typename T, typename Fn>
  T* panel(Fn setup) {
    km::game_object& o = object("Panel");
    o.set_active(false);
    follow_ = &object("FollowUp");
    T* c = o.add_component<T>();
    c->curve = km::animation_curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    c->next_obj = {km::ref<km::game_object>(follow_)};
    setup(*c);
    o.set_active(true);
    return c;
  }
  // Frames until the follow-up object shows (at most `limit`), -1 if it never does.
  int frames_until_revealed(int limit) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (follow_->active_self()) return i;
    }
    return -1;
  }

  km::game_object* follow_ = nullptr;
};

TEST_F(PanelAnimation, APopupOpenedWhilePausedGrowsAndRevealsInAboutThirtyFourFrames) {
  e().set_time_scale(0.0f);
  auto* p = panel<popup_scaling>([](popup_scaling& c) {
    c.initial_scale_factor = 0.2f;
    c.final_scale_factor = 1.0f;
  });
  frames(1);  // the first frame's start step hides the follow-ups and sets the start scale
  EXPECT_FALSE(follow_->active_self());
  const int took = frames_until_revealed(100);
  EXPECT_GE(took, 33);
  EXPECT_LE(took, 35);
  EXPECT_NEAR(p->tf().local_scale().x, 1.0f, 0.01f);
  EXPECT_EQ(p->tf().local_scale().x, p->tf().local_scale().z) << "the scale is uniform";
}

TEST_F(PanelAnimation, APopupRunsOnItsSpeedWhenPlaying) {
  panel<popup_scaling>([](popup_scaling& c) {
    c.speed = 2.0f;  // half a second
    c.initial_scale_factor = 0.0f;
  });
  frames(1);
  const int took = frames_until_revealed(200);
  EXPECT_GE(took, 29);
  EXPECT_LE(took, 32);
}

TEST_F(PanelAnimation, AFinishedPopupWithoutQuickRestartRevealsAgainAtOnce) {
  auto* p = panel<popup_scaling>([](popup_scaling& c) {
    c.speed = 10.0f;
    c.initial_scale_factor = 0.5f;
  });
  frames(1);
  ASSERT_GT(frames_until_revealed(60), 0);
  p->QuickSlideOnEnable = false;
  const km::vec3 settled = p->tf().local_scale();
  p->owner().set_active(false);
  p->owner().set_active(true);
  EXPECT_FALSE(follow_->active_self());
  frames(1);
  EXPECT_TRUE(follow_->active_self());
  EXPECT_EQ(p->tf().local_scale(), settled) << "no animation the second time";
}

TEST_F(PanelAnimation, APopupTiedToASoundThatNeverPlayedStillSettles) {
  kestrelmoor::GameManager1::sound_volume = 0.0f;
  auto* p = panel<popup_scaling>([](popup_scaling& c) {
    c.is_sound_depended = true;
    c.speed = 4.0f;
    c.initial_scale_factor = 0.0f;
  });
  frames(60);
  EXPECT_GE(p->incrementStep, 1.0f);
  EXPECT_TRUE(std::isfinite(p->incrementStep));
  EXPECT_NEAR(p->tf().local_scale().x, 1.0f, 0.01f);
  // Tied to a sound, the reveal is spent on the effect at 0.3 and the follow-ups stay hidden.
  EXPECT_TRUE(p->once);
  EXPECT_FALSE(follow_->active_self());
}

TEST_F(PanelAnimation, ASlideRevealsAtFourTenthsBeforeItArrives) {
  auto* s = panel<curveMove>([](curveMove& c) {
    c.speed = 1.0f;
    c.quickSlideDistance = km::vec3(-200.0f, 0.0f, 0.0f);
    c.curve = km::animation_curve::constant(0.0f, 1.0f, 0.02f);  // a slow, even approach
  });
  s->tf().set_local_position(km::vec3(0.0f));
  // The place is taken when it is created: at the origin.
  frames(1);
  EXPECT_LT(s->tf().local_position().x, -150.0f) << "it starts a slide distance away";
  const int took = frames_until_revealed(120);
  EXPECT_GE(took, 23);
  EXPECT_LE(took, 26);
  EXPECT_LT(s->tf().local_position().x, -50.0f) << "revealed before it has arrived";
  frames(60);
  EXPECT_GE(s->incrementStep, 1.0f) << "then it stops where the approach has brought it";
}

TEST_F(PanelAnimation, ASlideOpenedWhilePausedStillArrives) {
  e().set_time_scale(0.0f);
  auto* s = panel<curveMove>([](curveMove& c) { c.quickSlideDistance = km::vec3(0.0f, -120.0f, 0.0f); });
  frames(1);
  ASSERT_GT(frames_until_revealed(40), 0);
  frames(40);
  EXPECT_NEAR(s->tf().local_position().y, 0.0f, 0.5f);
  s->tf().set_local_position(km::vec3(30.0f, 30.0f, 0.0f));
  s->set_defined_pos();
  EXPECT_EQ(s->tf().local_position(), km::vec3(0.0f));
}

TEST_F(PanelAnimation, BlinkingTextIsHiddenTheFirstHalfOfEachSecond) {
  km::game_object& o = object("Hint");
  auto* label = o.add_component<km::ui::text_label>();
  o.add_component<BlinkingText>();
  std::vector<bool> shown;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    shown.push_back(label->enabled());
  }
  // Frames 30 to 59 shown (from 0.5 s), hidden again at 1 s, shown again from 1.5 s.
  EXPECT_TRUE(shown[35]);
  EXPECT_FALSE(shown[65]);
  EXPECT_TRUE(shown[95]);
}

}  // namespace
}  // namespace km_test
