/*
 * Turns the owner through its transform every frame, `rotate` about an axis chosen by name and
 * `Rotate` about z.
 */
#include "level/spin.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kestrelmoor {

// The axis match is case-sensitive: "X" turns nothing and gets the single log line.
void rotate::on_update() {
  const float dt = km::eng().time().delta_time;
  if (rotate_along == "y") {
    tf().rotate(km::vec3(0.0f, speed, 0.0f));
  } else if (rotate_along == "x") {
    tf().rotate(km::vec3(speed * dt, 0.0f, 0.0f));
  } else if (rotate_along == "z") {
    tf().rotate(km::vec3(0.0f, 0.0f, speed * dt));
  } else if (!reported_) {
    reported_ = true;
    km::log::info("please! check your cordinate for rotating for {}", owner().name());
  }
}

// At speed 90 a frame of 0.02 seconds turns 1.8 degrees.
void Rotate::on_update() { tf().rotate(km::vec3(0.0f, 0.0f, speed * km::eng().time().delta_time)); }

}  // namespace kestrelmoor
