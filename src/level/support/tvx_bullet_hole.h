// A mark left by a shot: turned to a random roll and sized a little at random, it shrinks away
// after a while. The object itself stays; content adds a TVXRemoveAfterTime to remove it.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace Tavix {

class TVXBulletHole : public km::behaviour {
  KM_COMPONENT(TVXBulletHole, km::behaviour)
 public:
  km::vec2 rotationRange{0.0f, 360.0f};  // degrees of roll about its own forward axis
  km::vec2 scaleRange{0.9f, 1.1f};       // factor on its authored size
  float scaleOutDelay = 8.0f;            // seconds before it starts to shrink
  float scaleOutSpeed = 5.0f;            // share of its size lost per second while shrinking

  void on_start() override;
  km::routine ScaleOut();
};

}  // namespace Tavix
