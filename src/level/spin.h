// Spinning parts: helicopter rotor blades, fans, radar dishes.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kestrelmoor {

// Turns its object about one of its own axes. About "y" the turn is per frame, so a faster frame
// rate spins faster (the rotors of the content are tuned for that); "x" and "z" turn by degrees
// per second.
class rotate : public km::behaviour {
  KM_COMPONENT(rotate, km::behaviour)
 public:
  std::string rotate_along = "y";
  float speed = 10.0f;

  void on_update() override;

 private:
  bool reported_ = false;  // a wrong axis is said once, not on every frame
};

// Turns its object about its own z axis by `speed` degrees per second.
class Rotate : public km::behaviour {
  KM_COMPONENT(Rotate, km::behaviour)
 public:
  float speed = 10.0f;

  void on_update() override;
};

}  // namespace kestrelmoor
