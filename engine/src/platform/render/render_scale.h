// How much of the screen's resolution the 3D cameras draw at when the scale is automatic: the
// frame-rate target is held by lowering the scale (down to a floor) while frames run long and
// raising it again when there is clear headroom. Private to the render layer (the GL renderer
// and its tests); it reads frame times only, so it is tested without a GL context.
//
// Steady rather than flickering: a decision is taken on the median of a window of frames (one
// stall does not move it); the scale moves in fixed steps; a raise must be predicted to fit well
// under the target; and a raise that had to be taken back returns to the step that held and
// waits twice as long before the next try at that scale.
#pragma once

#include <cstddef>
#include <vector>

namespace km::render::detail {

struct render_scale_limits {
  double target_ms = 1000.0 / 60.0;  // the frame time to hold
  float floor = 0.5f;                // the lowest scale
  float ceiling = 1.0f;              // the highest scale (full resolution)
  float step = 0.05f;                // scales are whole steps
  std::size_t window = 20;           // frames per decision
  double lower_above = 1.08;         // of the target: a window's median above this lowers the scale
  double raise_below = 0.85;         // of the target: the median predicted at the next step must be under this
};

class render_scale_controller {
 public:
  explicit render_scale_controller(render_scale_limits limits = {});

  // The scale to draw the next frame at, given how long the last frame took (milliseconds,
  // start to start). Frame times that are not finite or not above zero are ignored.
  float update(double frame_ms);
  float scale() const { return scale_; }
  // Starts again at full scale with nothing learned (a new scene, a changed window).
  void reset();

 private:
  float snapped(float s) const;
  std::size_t level(float s) const;

  render_scale_limits limits_;
  float scale_;
  std::vector<double> samples_;
  // Per step of scale: windows to wait before trying to raise to it again, and how many remain.
  std::vector<int> backoff_, wait_;
  bool raised_last_ = false;
};

}  // namespace km::render::detail
