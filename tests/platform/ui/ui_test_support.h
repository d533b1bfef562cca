// Shared helpers of the UI tests: an engine with a 1280x720 screen and a UI system, builders
// for canvases and elements, and pointer input injected through the event system the way the
// input layer feeds it (a press on one frame, the release on the next).
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/ui/ui.h"

namespace km::ui_test {

using namespace km::ui;

inline std::string str(const vec2& v) { return fmt::format("({}, {})", v.x, v.y); }

inline testing::AssertionResult near2(const vec2& actual, const vec2& expected, float tolerance = 0.01f) {
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), vec2(tolerance)))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(actual) << " is not within " << tolerance << " of " << str(expected);
}

// True when a line logged since the last mark contains `part`.
inline bool logged_since_mark(std::string_view part) {
  const auto& lines = log::lines();
  for (std::size_t i = log::mark_position(); i < lines.size(); ++i)
    if (lines[i].text.find(part) != std::string::npos) return true;
  return false;
}

class ui_fixture : public ::testing::Test {
 public:
  ui_fixture() {
    register_types();
    service<platform_info>()->screen_width = 1280;
    service<platform_info>()->screen_height = 720;
  }

  game_object& make_canvas(std::string_view name = "Canvas", int sort_order = 0) {
    game_object& o = e.create_object(name);
    o.set_layer(5);
    o.add_component<rect_transform>();
    canvas* c = o.add_component<canvas>();
    c->sort_order = sort_order;
    return o;
  }

  // An element of `size` units, its pivot `anchored` units from the anchor point `anchor`.
  game_object& make_element(std::string_view name, game_object& parent, const vec2& size,
                            const vec2& anchored = vec2(0.0f), const vec2& anchor = vec2(0.5f)) {
    game_object& o = e.create_object(name);
    o.tf().set_parent(&parent.tf(), false);
    rect_transform* rt = o.add_component<rect_transform>();
    rt->set_anchors(anchor, anchor);
    rt->set_size_delta(size);
    rt->set_anchored_position(anchored);
    return o;
  }

  template <typename T>
  T& with(game_object& o) {
    return *o.add_component<T>();
  }

  game_object& at(std::string_view path) {
    game_object* o = e.find(path);
    EXPECT_TRUE(o) << "no object at " << path;
    return o ? *o : e.create_object("missing");
  }

  static rect_transform& rt(game_object& o) { return *o.get_component<rect_transform>(); }

  void frame(float dt = 1.0f / 60.0f) { e.frame(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // Where an element's centre is on the screen now.
  vec2 centre_of(game_object& o) {
    ui.layout();
    return vec2(rt(o).world_center());
  }

  void pointer(int id, const vec2& p, pointer_phase phase) {
    ui.inject({id, p, phase});
    frame();
  }
  void press(const vec2& p, int id = mouse_pointer) { pointer(id, p, pointer_phase::began); }
  void release(const vec2& p, int id = mouse_pointer) { pointer(id, p, pointer_phase::ended); }
  void tap(const vec2& p, int id = mouse_pointer) {
    press(p, id);
    release(p, id);
  }
  // Clicks the element at `path` in its centre, as a player's tap would.
  void click(std::string_view path, int id = mouse_pointer) { tap(centre_of(at(path)), id); }
  // Presses at `from`, moves in `steps` frames to `to`, releases there.
  void drag(const vec2& from, const vec2& to, int steps = 6, int id = mouse_pointer) {
    press(from, id);
    for (int i = 1; i <= steps; ++i)
      pointer(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointer_phase::moved);
    release(to, id);
  }

  engine e;
  ui_system ui{e, nullptr};
};

}  // namespace km::ui_test
