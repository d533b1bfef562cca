/*
 * Flies the object between random points of a box. After the flight started by on_start, on_update
 * counts the pause down while isMoving is false, draws a point and starts MoveToTarget, which
 * clears isMoving on arrival.
 */
#include "opponents/tvx_flier.h"

#include "platform/core/engine.h"

namespace Tavix {

namespace {
using km::eng;
}  // namespace

void TVXFlier::on_start() {
  startPosition = tf().position();
  // Must run once only: a second pass would add the start position again and shift the box.
  flyingAreaCenter = startPosition + flyingAreaCenter;
  start_routine("MoveToTarget", MoveToTarget(flyingAreaCenter));
}

void TVXFlier::on_update() {
  if (isMoving) return;
  moveDelayCount -= eng().time().delta_time;
  if (moveDelayCount > 0.0f) return;
  km::random_source& r = eng().random();
  const km::vec3 half = flyingAreaSize * 0.5f;
  const km::vec3 point =
      flyingAreaCenter + km::vec3(r.range(-half.x, half.x), r.range(-half.y, half.y), r.range(-half.z, half.z));
  start_routine("MoveToTarget", MoveToTarget(point));
  moveDelayCount = r.range(moveDelayRange.x, moveDelayRange.y);
}

km::routine TVXFlier::MoveToTarget(km::vec3 target) {
  moveTarget = target;
  isMoving = true;
  // Each step covers a share of the remaining way, 0.2 at moveSpeed 10 and a 0.02 s frame, so the
  // flight slows near its target; the 0.5 margin ends it.
  while (km::distance(tf().position(), target) > 0.5f) {
    co_await km::wait_seconds{eng().time().delta_time};
    // About the world origin: the direction turns and the distance changes by the same share.
    tf().set_position(km::slerp(tf().position(), target, eng().time().delta_time * moveSpeed));
  }
  isMoving = false;
}

}  // namespace Tavix
