// Scalar functions too long to read well inline.
#include "platform/math/math.h"

namespace km {

// The spring of Game Programming Gems 4, 1.10, as authoring tools use it.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed, float dt) {
  // A zero, negative or NaN dt leaves velocity untouched too.
  if (!(dt > 0.0f)) return current;
  // The floor keeps omega finite when smooth_time is zero or negative.
  smooth_time = max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float original_to = target;
  const float max_change = max_speed * smooth_time;
  const float change = clamp(current - target, -max_change, max_change);
  // Limiting the change pulls the working target closer, so the overshoot test below needs
  // original_to.
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  if ((original_to - current > 0.0f) == (output > original_to)) {
    output = original_to;
    velocity = 0.0f;
  }
  return output;
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float max_speed, float dt) {
  // The target is restated as an offset from current, so the result is not wrapped: from 350 with
  // a difference of 20, the spring heads for 370.
  return smooth_damp(current, current + delta_angle(current, target), velocity, smooth_time, max_speed, dt);
}

}  // namespace km
