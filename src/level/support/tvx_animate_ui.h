// Plays a clip on the object's animation player in real time, whatever the time scale: a pause
// screen's entrance while the game stands still.
#pragma once

#include "platform/animation/animation.h"
#include "platform/core/component.h"

namespace Tavix {

class TVXAnimateUI : public km::behaviour {
  KM_COMPONENT(TVXAnimateUI, km::behaviour)
 public:
  km::asset_ref<km::animation_clip> introAnimation;
  bool playOnEnabled = true;
  km::ref<km::animation_player> animationObject;  // internal: the object's animation player
  float animationTime = 0.0f;                     // internal: clip time reached, seconds
  bool isAnimating = false;                       // internal
  float currentTime = 0.0f;                       // internal: real time since start, seconds
  float previousTime = 0.0f;                      // internal
  float deltaTime = 0.0f;                         // internal: real seconds since the last step

  void on_create() override;
  void on_enable() override;
  void on_update() override;

  void PlayAnimation();

 private:
  km::animation_state* intro_state();
};

}  // namespace Tavix
