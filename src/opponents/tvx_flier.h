// Makes a rail enemy hover: after a random pause it flies to a random point of a box around
// its start (the first flight goes to the box's centre). The enemy's melee approach holds the
// hovering while it runs.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace Tavix {

class TVXFlier : public km::behaviour {
  KM_COMPONENT(TVXFlier, km::behaviour)
 public:
  // An offset from the start position; the world point of the box's centre once started.
  km::vec3 flyingAreaCenter{0.0f, 0.0f, 0.0f};
  km::vec3 flyingAreaSize{2.0f, 2.0f, 2.0f};  // edges of the box, units
  km::vec2 moveDelayRange{2.0f, 4.0f};        // seconds of pause between two flights
  float moveSpeed = 10.0f;                    // share of the way covered per second
  km::vec3 moveTarget{0.0f};                  // internal: where the current flight goes
  bool isMoving = false;                      // internal
  float moveDelayCount = 0.0f;                // internal: seconds left before the next flight
  km::vec3 startPosition{0.0f};               // internal

  void on_start() override;
  void on_update() override;
  km::routine MoveToTarget(km::vec3 target);
};

}  // namespace Tavix
