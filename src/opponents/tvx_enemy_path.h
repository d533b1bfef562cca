// Walks a rail enemy along a list of scene points: after a random pause at each point it turns
// to the next one and walks there. The index moves on before it is used, so the first walk goes
// to the second point and the first point comes after the last.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace Tavix {

class TVXEnemyPath : public km::behaviour {
  KM_COMPONENT(TVXEnemyPath, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> pathPoints;
  float moveSpeed = 10.0f;              // units per second
  km::vec2 moveDelayRange{2.0f, 4.0f};  // seconds of pause at each point
  // Only the level editor's drawing of a selected path reads it (the last point joined back to
  // the first); the walk itself always goes on.
  bool loopPath = true;
  // Back and forth: after the last point the walk turns round instead of starting over.
  bool pingpongPath = false;
  int direction = 1;             // +1 forward along the list, -1 back (a back-and-forth path turns it)
  int currentPathPoint = 0;      // internal: the point walked to last
  float moveDelayCount = 0.0f;   // internal: seconds left before the next walk
  bool isMoving = false;         // internal
  km::vec3 startPosition{0.0f};  // internal

  void on_start() override;
  void on_update() override;
  km::routine MoveToTarget(km::vec3 target);

  // The index that follows `currentPathPoint` (turning `direction` round on a back-and-forth path).
  int next_point();
};

}  // namespace Tavix
