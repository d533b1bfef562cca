// Small engine-only behaviours that the sandbox scene uses to show and check the engine:
// a spinner, a counter that answers messages, and a logger.
#pragma once

#include <string>
#include <vector>

#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/effects/effects.h"

namespace km::sandbox {

// Turns its object every frame.
class spinner : public behaviour {
  KM_COMPONENT(spinner, behaviour)
 public:
  vec3 degrees_per_second{0.0f, 45.0f, 0.0f};
  void on_update() override;
};

// Counts "bump" messages; "reset" sets it back; its target list is a set of references that
// clones must remap.
class counter : public behaviour {
  KM_COMPONENT(counter, behaviour)
 public:
  int step = 1;
  std::vector<ref<game_object>> watched;
  ref<counter> partner;
  event_list on_bump;
  int count = 0;  // run time

  void bump();
  void bump_by(int n);
  void reset() { count = 0; }
};

// Writes a line when it starts, and again when told to.
class logger : public behaviour {
  KM_COMPONENT(logger, behaviour)
 public:
  std::string text = "sandbox logger started";
  void on_start() override;
  void say(std::string line);
};

// Instantiates a template every `interval` seconds of game time, up to `limit` copies.
class spawner : public behaviour {
  KM_COMPONENT(spawner, behaviour)
 public:
  asset_ref<prefab> what;
  float interval = 1.0f;
  int limit = 3;
  int spawned = 0;  // run time
  void on_start() override;
  routine spawn_loop();
};

// Does something when a key goes down: runs its events and restarts a camera shake, so the
// sandboxes can be played with from the keyboard.
class key_action : public behaviour {
  KM_COMPONENT(key_action, behaviour)
 public:
  std::string key = "space";
  event_list on_press;
  ref<camera_shake> shake;
  int presses = 0;  // run time
  void on_update() override;
};

void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

}  // namespace km::sandbox
