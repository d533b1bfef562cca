/*
 * Moves the object from point to point with a coroutine. While isMoving is false, on_update counts
 * the pause down, lets next_point choose the index, starts MoveToTarget and draws the next pause;
 * the routine keeps isMoving set until arrival, so no second walk starts meanwhile.
 */
#include "opponents/tvx_enemy_path.h"

#include "platform/core/engine.h"

namespace Tavix {

namespace {
using km::eng;
}  // namespace

void TVXEnemyPath::on_start() { startPosition = tf().position(); }

// With three points and pingpongPath, index 2 going forward would step to 3, so direction flips
// and the result is 1; without pingpongPath, index 2 wraps to 0.
int TVXEnemyPath::next_point() {
  const int n = static_cast<int>(pathPoints.size());
  if (n <= 1) return 0;
  if (!pingpongPath) return currentPathPoint + 1 < n ? currentPathPoint + 1 : 0;
  if (direction == 0) direction = 1;
  const int step = direction > 0 ? 1 : -1;
  if (currentPathPoint + step < 0 || currentPathPoint + step >= n) direction = -direction;
  return currentPathPoint + (direction > 0 ? 1 : -1);
}

void TVXEnemyPath::on_update() {
  if (pathPoints.empty() || isMoving) return;
  // The pause runs only while standing, so each one starts on arrival.
  moveDelayCount -= eng().time().delta_time;
  if (moveDelayCount > 0.0f) return;
  currentPathPoint = next_point();
  // An empty reference starts no walk, but the index has moved on and a new pause is drawn, so
  // that point is passed over.
  if (km::game_object* point = pathPoints[static_cast<std::size_t>(currentPathPoint)].get()) {
    const km::vec3 target = point->tf().position();
    start_routine("MoveToTarget", MoveToTarget(target));
    if (km::sqr_magnitude(target - tf().position()) > 1e-10f) tf().look_at(target);
  }
  moveDelayCount = eng().random().range(moveDelayRange.x, moveDelayRange.y);
}

km::routine TVXEnemyPath::MoveToTarget(km::vec3 target) {
  isMoving = true;
  while (km::distance(tf().position(), target) > 0.5f) {
    co_await km::wait_seconds{eng().time().delta_time};
    tf().set_position(km::move_towards(tf().position(), target, moveSpeed * eng().time().delta_time));
  }
  isMoving = false;
}

}  // namespace Tavix
