// The window's own events reach the game as input events: SDL's top-left window points become
// pixels from the bottom left, key codes become names, fingers and the close button arrive.
// Needs a window (skipped without a GL context, like the render tests).
#include <SDL2/SDL.h>

#include "../render/gl_test_support.h"

#include "platform/core/service.h"

namespace km::input {
namespace {

class InputWindowEvents : public render_test::gl_fixture {
 protected:
  void SetUp() override {
    if (!open(200, 100)) GTEST_SKIP() << "no window on this machine: " << why_;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    window_id_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  }
  void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
  void frame() { e.frame(1.0f / 60.0f); }
  Uint32 window_id_ = 0;
};

TEST_F(InputWindowEvents, MouseKeysAndFingersArriveInGameCoordinates) {
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.windowID = window_id_;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 30;
  b.button.y = 10;  // 10 points below the top edge
  push(b);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.windowID = window_id_;
  k.key.keysym.sym = SDLK_LSHIFT;
  push(k);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 1;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.25f;
  push(f);
  frame();
  EXPECT_TRUE(in.get_mouse_button_down(1));
  EXPECT_TRUE(in.get_key_down("left shift"));
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).position, vec2(50, 75));
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::began);
  // The finger moved the pointer (after the right button put it at 30, 90).
  EXPECT_EQ(in.mouse_position(), vec2(50, 75));

  SDL_Event q{};
  q.type = SDL_QUIT;
  push(q);
  frame();
  EXPECT_TRUE(in.quit_requested());
  EXPECT_TRUE(shown_->quit_requested());
  EXPECT_EQ(shown_->run(e, 0), 0);  // the loop ends at once: the window was closed
}

TEST_F(InputWindowEvents, TheMouseSeesTheDrawableSize) {
  EXPECT_EQ(service<platform_info>()->screen_width, 200);
  EXPECT_EQ(service<platform_info>()->screen_height, 100);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = window_id_;
  m.motion.x = 199;
  m.motion.y = 0;
  push(m);
  frame();
  EXPECT_EQ(in.mouse_position(), vec2(199, 100));
}

}  // namespace
}  // namespace km::input
