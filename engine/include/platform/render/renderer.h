// The render system a session owns: the GL renderer of a window, or the null renderer of a
// headless run, which draws nothing while cameras keep all their state. Public on its own, and a part
// of "platform/render/render.h".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_tie.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace km {
class engine;
}

namespace km::render {

// Counted over the last drawn frame.
struct frame_stats {
  std::uint64_t frame = 0;       // frames drawn so far
  int cameras = 0;               // cameras drawn
  int draw_calls = 0;            // GL draw calls (sky, batches, shadow map, particles, screen quads)
  int batches = 0;               // groups of equal mesh and material
  int instances = 0;             // mesh renderers drawn (an object seen by two cameras counts twice)
  std::uint64_t triangles = 0;   // triangles submitted, the shadow map's too
  int particles = 0;             // particles drawn
  int shadow_casters = 0;        // mesh renderers drawn into the sun's shadow map
  int shadow_batches = 0;        // its instanced draws, one per mesh (also counted in draw_calls)
  double cpu_ms = 0.0;           // milliseconds spent in the render step, typically 1 to 5
  float render_scale = 1.0f;     // the 3D cameras' share of the screen's width and height
  bool automatic_scale = false;  // the scale follows the frame rate (Render.render_scale 0)
  int cameras_skipped = 0;       // cameras whose picture nothing shows this frame, not drawn
};

// A picture on the screen drawn after the cameras: UI images, the scope view, a hurt flash.
struct screen_quad {
  rect pixels;                             // bottom-left origin
  std::shared_ptr<const texture> picture;  // null: a plain colour
  color tint{1, 1, 1, 1};
  rect uv{0.0f, 0.0f, 1.0f, 1.0f};
};

class render_system {
 public:
  virtual ~render_system();
  render_system(const render_system&) = delete;
  render_system& operator=(const render_system&) = delete;

  // False for the null renderer.
  virtual bool draws() const = 0;
  // Draws every enabled camera by depth, then the screen quads and overlay passes, then
  // presents. The frame's render hook calls it.
  virtual void render_frame() = 0;
  // Writes the last drawn frame as a PNG (drawing one first when none has been drawn yet).
  virtual bool write_screenshot(const std::filesystem::path& file, std::string& error) = 0;
  // The last drawn frame's pixels, RGBA rows from the top down; empty when nothing was drawn.
  virtual std::vector<std::uint8_t> read_frame(int& width, int& height) = 0;

  const frame_stats& stats() const { return stats_; }

  // Queues a quad for this frame's screen pass (cleared after each drawn frame).
  void draw_screen_quad(const screen_quad& q) { quads_.push_back(q); }
  // Passes that run after the cameras each frame, lowest order first (UI canvases 100, the
  // immediate-mode overlay 200); they queue screen quads or draw on their own. Screen quads
  // are drawn after the passes below 200 and before the rest, so the overlay stays on top.
  void add_overlay_pass(int order, std::function<void(render_system&)> pass);
  static constexpr int overlay_pass_order = 200;

 protected:
  explicit render_system(engine& e);
  void run_overlay_passes();
  // The passes whose order lies in [first, end).
  void run_overlay_passes(int first, int end);
  engine& engine_;
  frame_stats stats_;
  std::vector<screen_quad> quads_;

 private:
  std::vector<std::pair<int, std::function<void(render_system&)>>> passes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine_tie slot_;
};

// What the GL renderer draws on: the window's drawable size, its presenting and its GL loader
// state (a current GL 3.3 core context).
struct gl_surface {
  std::function<ivec2()> drawable_size;  // pixels
  std::function<void()> present;         // swap buffers
};

struct gl_options {
  std::filesystem::path shader_folder;  // content/shaders
  bool log_stats = false;               // one stats line per second of real time
};

std::unique_ptr<render_system> make_null_renderer(engine& e);
// Null (with `error` saying why) when the shaders cannot be built on this context.
std::unique_ptr<render_system> make_gl_renderer(engine& e, gl_surface surface, const gl_options& options,
                                                std::string& error);

}  // namespace km::render
