// A headless game session with the overlay wired as the game wires it, a probe that reads
// input as game code does, and pointer input injected into the input layer (so it travels the
// whole way: input sample, overlay capture, UI event system, game).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/ui/ui.h"

namespace km::overlay_test {

// Counts the presses game code would see: fingers that began and the left button going down.
class press_probe : public behaviour {
  KM_COMPONENT(press_probe, behaviour)
 public:
  void on_update() override {
    const input::input_system& in = *km::service<input::input_system>();
    for (const input::touch& t : in.touches())
      if (t.phase == input::touch_phase::began || t.phase == input::touch_phase::ended) ++touch_edges;
    if (in.get_mouse_button_down(0) || in.get_mouse_button_up(0)) ++mouse_edges;
  }
  int touch_edges = 0;
  int mouse_edges = 0;
};

enum class device { finger, mouse };

class overlay_session : public ::testing::Test {
 protected:
  void open(platform_kind kind = platform_kind::android, int width = 1280, int height = 720) {
    log::set_echo(false);
    app::session_options o;
    o.in_memory_profile = true;
    o.platform = kind;
    o.screen_width = width;
    o.screen_height = height;
    session_ = std::make_unique<app::game_session>(o);
    probe_ = session_->eng().create_object("probe").add_component<press_probe>();
  }
  ~overlay_session() override {
    session_.reset();
    log::set_echo(true);
  }

  overlay::overlay_system& overlay() { return *session_->overlay(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step_frame();
  }
  void inject(input::event e) { session_->input()->inject(std::move(e)); }

  // Bottom-left pixels, as the input layer counts.
  void press(device d, vec2 at) {
    input::event e;
    e.position = at;
    if (d == device::finger) {
      e.type = input::event::kind::finger_down;
      e.finger = 77;
    } else {
      e.type = input::event::kind::button_down;
    }
    inject(e);
    frames(1);
  }
  void move(device d, vec2 to) {
    input::event e;
    e.position = to;
    e.type = d == device::finger ? input::event::kind::finger_move : input::event::kind::pointer_move;
    e.finger = 77;
    inject(e);
    frames(1);
  }
  void release(device d, vec2 at) {
    input::event e;
    e.position = at;
    if (d == device::finger) {
      e.type = input::event::kind::finger_up;
      e.finger = 77;
    } else {
      e.type = input::event::kind::button_up;
    }
    inject(e);
    frames(2);
  }
  void tap(device d, vec2 at) {
    press(d, at);
    release(d, at);
  }

  // An overlay button authored as content would author it.
  overlay::overlay_button& add_overlay_button(const rect& design_rect,
                                              vec2 design_size = overlay::default_design_size) {
    auto* b = session_->eng().create_object("OverlayButton").add_component<overlay::overlay_button>();
    b->area = design_rect;
    b->design_size = design_size;
    b->label = "Fire";
    return *b;
  }

  std::unique_ptr<app::game_session> session_;
  press_probe* probe_ = nullptr;
};

}  // namespace km::overlay_test
