// Scene loading, restarting, opening an address and quitting, for buttons and waypoints: each
// request sets the time scale back to 1 (a pause menu's button must not wait forever), plays the
// load sound and does its work `loadDelay` seconds later.
#pragma once

#include <string>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace Tavix {

class TVXLoadLevel : public km::behaviour {
  KM_COMPONENT(TVXLoadLevel, km::behaviour)
 public:
  float loadDelay = 1.0f;               // seconds of game time before the load, the restart or the address
  std::string urlName;                  // the address LoadURL opens
  std::string levelName;                // the scene LoadLevel loads
  km::ref<km::game_object> transition;  // kept for content; nothing reads it
  km::asset_ref<km::audio_clip> soundLoad;
  std::string soundSourceTag = "Sound";
  km::ref<km::game_object> soundSource;  // the object whose audio source plays soundLoad; by tag if unset

  void on_start() override;

  void LoadURL();
  void LoadLevel();
  void RestartLevel();
  void Quit();
  // Run by name after the delay.
  void ExecuteLoadURL();
  void ExecuteLoadLevel();
  void ExecuteRestartLevel();

 private:
  void request(const char* then);
};

}  // namespace Tavix
