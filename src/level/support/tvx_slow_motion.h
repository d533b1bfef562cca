// A slow-motion moment: the time scale eases down to `targetSpeed`, stays there for `endTime`
// seconds of real time, then eases back toward 1 and is held there until the component is
// switched off (which sets it to 1), pulling back any other change of the time scale meanwhile.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace Tavix {

class TVXSlowMotion : public km::behaviour {
  KM_COMPONENT(TVXSlowMotion, km::behaviour)
 public:
  float targetSpeed = 0.5f;         // time scale during the effect
  float targetSpeedChange = 10.0f;  // easing rate, per second of real time
  float endTime = 2.0f;             // seconds of real time at targetSpeed
  bool playOnEnabled = true;
  km::asset_ref<km::audio_clip> startSound;  // kept for content; nothing plays them
  km::asset_ref<km::audio_clip> endSound;

  void on_enable() override;
  void on_disable() override;

  void StartSlowMotion();
  km::routine SlowMotion();
};

}  // namespace Tavix
