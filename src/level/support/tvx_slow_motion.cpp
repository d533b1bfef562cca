#include "level/support/tvx_slow_motion.h"

#include <cmath>

#include "platform/core/engine.h"

namespace Tavix {

namespace {

using km::eng;

// One easing step of the time scale toward `goal`, by real time so that slow motion does not
// slow its own easing.
void ease_toward(float goal, float rate) {
  km::engine& e = eng();
  e.set_time_scale(km::lerp(e.time().time_scale, goal, e.time().unscaled_delta_time * rate));
}

}  // namespace

void TVXSlowMotion::on_enable() {
  if (playOnEnabled) StartSlowMotion();
}

// Switched off, the effect ends: the time scale goes back to 1 and nothing eases it any more.
void TVXSlowMotion::on_disable() {
  stop_routine("SlowMotion");
  eng().set_time_scale(1.0f);
}

// One effect at a time: starting again begins a fresh ease-in.
void TVXSlowMotion::StartSlowMotion() {
  stop_routine("SlowMotion");
  start_routine("SlowMotion", SlowMotion());
}

km::routine TVXSlowMotion::SlowMotion() {
  // Each step waits as long as the last frame took, in game time: a time scale of 0 (the pause)
  // holds the effect where it is.
  while (std::fabs(eng().time().time_scale - targetSpeed) > 0.05f) {
    ease_toward(targetSpeed, targetSpeedChange);
    co_await km::wait_seconds{eng().time().unscaled_delta_time};
  }
  eng().set_time_scale(targetSpeed);
  co_await km::wait_real_seconds{endTime};
  // Easing toward 1 never reaches 9.95: the time scale is held at 1 until the component is
  // switched off.
  while (std::fabs(eng().time().time_scale) < 9.95f) {
    ease_toward(1.0f, targetSpeedChange);
    co_await km::wait_seconds{eng().time().unscaled_delta_time};
  }
  eng().set_time_scale(1.0f);
}

}  // namespace Tavix
