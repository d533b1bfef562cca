// Brings waiting objects into the level one after another on a game-time schedule: birds that
// arrive after the first soldiers, squads that join a fight. The objects are authored switched
// off; each is switched on at its time and, when a message is named, told it a set time later
// (after its own first frame has run). Game time: nothing arrives behind the frozen start
// screen, a pause or while the kill cam slows the game.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class timed_release : public km::behaviour {
  KM_COMPONENT(timed_release, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> objects;  // in the order they arrive
  float first_after = 30.0f;   // seconds of game time from the release's first frame to the first object
  float every = 30.0f;         // seconds between two arrivals
  std::string message;         // named message each object gets after it arrived (none: no message)
  float message_after = 0.0f;  // seconds between an arrival and its message (the message waits a frame at least)

  // Run time.
  float elapsed = 0.0f;
  int released = 0;  // objects switched on so far
  int told = 0;      // objects sent the message so far

  void on_update() override;

 private:
  float arrival(int i) const { return first_after + every * static_cast<float>(i); }
};

}  // namespace kestrelmoor
