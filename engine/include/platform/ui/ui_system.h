// The UI system a session owns: each frame it lays out every active canvas, runs the pointer
// samples of the frame through the event system (input step), and builds the draw list the
// renderer draws (render step). Layout, hit-testing and behaviour all run headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine_tie.h"
#include "platform/math/math.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/events.h"
#include "platform/ui/rect_transform.h"

namespace km {
class engine;
namespace content {
class content_system;
}
}  // namespace km

namespace km::ui {

class canvas;
class graphic;
class rect_transform;

class ui_system {
 public:
  // Installs the input hook (layout, then the frame's pointer samples) and the render hook
  // (the frame's draw list) on `e`; with a content system, its "sprite" and "font" loaders and
  // the default font.
  ui_system(engine& e, content::content_system* cs);
  ~ui_system();
  ui_system(const ui_system&) = delete;
  ui_system& operator=(const ui_system&) = delete;

  // [pointers] Where each frame's samples come from (the input layer); called in the input step.
  void set_pointer_source(std::function<void(std::vector<pointer_sample>&)> source);
  // A sample for the next input step, after the source's (scenario clicks, tests).
  void inject(const pointer_sample& s);
  event_system& events() { return events_; }
  const event_system& events() const { return events_; }
  // Whether the mouse (-1) or that finger is over a UI element, as of this frame's input step.
  bool is_pointer_over_ui(int pointer_id = mouse_pointer) const { return events_.is_pointer_over_ui(pointer_id); }
  // A ray through a screen point for world-space canvases (the main camera's); without one,
  // pointers reach screen-space canvases only.
  using world_ray = std::function<bool(const vec2& screen_point, vec3& origin, vec3& direction)>;
  void set_world_ray(world_ray fn) { world_ray_ = std::move(fn); }

  // [layout] Brings every active canvas up to date now.
  void layout();
  std::uint64_t layout_pass() const { return pass_; }
  // The front-most raycast target under a screen point (pixels), as of the last layout (none
  // once the frame has ended: call layout() first between frames).
  std::optional<ui_hit> raycast(const vec2& screen_point) const;
  // Every raycast target under the point, front-most first.
  std::vector<ui_hit> raycast_all(const vec2& screen_point) const;
  // Active root canvases, in drawing order.
  const std::vector<canvas*>& canvases() const { return roots_; }

  // [drawing] Lays out and builds the draw list now.
  const draw_list& build_draw_list();
  // This frame's draw list, built at most once per frame (what a renderer asks for).
  const draw_list& frame_draw_list();
  const draw_list& last_draw_list() const { return list_; }

  // The steps the hooks run.
  void input_step();
  void render_step();
  // Drops the last pass's element lists (the end-of-frame hook: removals have freed some).
  void forget_pass();

 private:
  struct drawn {
    const graphic* g;
    rect_transform* rt;
  };
  struct canvas_range {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  void visit(transform& t, const mat4& parent_world, element_state inherited, const canvas* root);
  bool hits(const drawn& d, const vec2& screen, const vec3& origin, const vec3& direction, vec3& point) const;

  engine& engine_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine_tie slot_;
  std::shared_ptr<const void> default_font_;

  event_system events_;
  std::function<void(std::vector<pointer_sample>&)> source_;
  std::vector<pointer_sample> injected_;
  std::vector<pointer_sample> samples_;
  world_ray world_ray_;

  std::uint64_t pass_ = 0;
  std::vector<canvas*> roots_;
  std::vector<canvas_range> ranges_;  // per root: its drawn graphics
  std::vector<drawn> drawn_;
  std::vector<rect> clips_;
  std::vector<ref<component>> reported_;  // canvases already told they lack a rect_transform

  draw_list list_;
  std::uint64_t list_frame_ = ~std::uint64_t{0};
};

// Registers the UI layer's component types, their authored fields and enums.
void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

}  // namespace km::ui
