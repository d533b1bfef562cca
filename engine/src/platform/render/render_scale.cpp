#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace km::render::detail {

namespace {
constexpr int first_backoff = 4;  // windows
constexpr int longest_backoff = 64;
}  // namespace

render_scale_controller::render_scale_controller(render_scale_limits limits) : limits_(limits) {
  limits_.step = std::max(limits_.step, 0.01f);
  limits_.floor = std::clamp(limits_.floor, limits_.step, 1.0f);
  limits_.ceiling = std::clamp(limits_.ceiling, limits_.floor, 1.0f);
  limits_.window = std::max<std::size_t>(limits_.window, 1);
  reset();
}

void render_scale_controller::reset() {
  scale_ = limits_.ceiling;
  samples_.clear();
  const std::size_t levels = level(limits_.ceiling) + 1;
  backoff_.assign(levels, first_backoff);
  wait_.assign(levels, 0);
  raised_last_ = false;
}

float render_scale_controller::snapped(float s) const {
  const float on_step = std::round(s / limits_.step) * limits_.step;
  return std::clamp(on_step, limits_.floor, limits_.ceiling);
}

std::size_t render_scale_controller::level(float s) const {
  return static_cast<std::size_t>(std::max(0.0f, std::round((s - limits_.floor) / limits_.step)));
}

float render_scale_controller::update(double frame_ms) {
  if (!std::isfinite(frame_ms) || !(frame_ms > 0.0)) return scale_;
  samples_.push_back(frame_ms);
  if (samples_.size() < limits_.window) return scale_;
  const auto middle = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
  std::nth_element(samples_.begin(), middle, samples_.end());
  const double median = *middle;
  samples_.clear();
  for (int& w : wait_) w = std::max(0, w - 1);

  const double target = limits_.target_ms;
  if (median > target * limits_.lower_above && scale_ > limits_.floor) {
    // A raise that did not hold: back to the step that held, and that scale waits longer
    // before it is tried again.
    if (raised_last_) {
      int& b = backoff_[level(scale_)];
      wait_[level(scale_)] = b;
      b = std::min(b * 2, longest_backoff);
      scale_ = snapped(scale_ - limits_.step);
      raised_last_ = false;
      return scale_;
    }
    // The rasteriser's work follows the pixels, the square of the scale; the frame's fixed part
    // makes this an underestimate, and the next window lowers again if it was not enough.
    const float wanted = scale_ * static_cast<float>(std::sqrt(target / median));
    const float down = std::floor(wanted / limits_.step + 1e-4f) * limits_.step;
    scale_ = snapped(std::min(down, scale_ - limits_.step));
    raised_last_ = false;
    return scale_;
  }
  const float up = snapped(scale_ + limits_.step);
  const double predicted = median * static_cast<double>((up * up) / (scale_ * scale_));
  if (up > scale_ && predicted < target * limits_.raise_below && wait_[level(up)] == 0) {
    scale_ = up;
    raised_last_ = true;
    return scale_;
  }
  raised_last_ = false;
  return scale_;
}

}  // namespace km::render::detail
