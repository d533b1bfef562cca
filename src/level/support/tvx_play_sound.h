// A one-shot sound at a random pitch (scaled by the time scale, so slow motion lowers it), on
// the audio source of the object tagged `soundSourceTag` or, without a tag, on its own: when
// the scene starts, when the object's button is clicked, or on request.
#pragma once

#include <string>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace Tavix {

class TVXPlaySound : public km::behaviour {
  KM_COMPONENT(TVXPlaySound, km::behaviour)
 public:
  km::asset_ref<km::audio_clip> sound;
  std::string soundSourceTag = "Sound";  // empty: the object's own audio source
  bool playOnStart = true;
  bool playOnClick = false;
  km::vec2 pitchRange{0.9f, 1.1f};

  void on_start() override;

  void PlayCurrentSound();
  void PlaySound(const km::asset_ref<km::audio_clip>& clip);

 private:
  bool listening_ = false;
};

}  // namespace Tavix
