// Music that plays on across scene loads: the first music object survives every load, and one
// that a later load brings while another is playing removes itself.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace Tavix {

class TVXGlobalMusic : public km::behaviour {
  KM_COMPONENT(TVXGlobalMusic, km::behaviour)
 public:
  std::string musicTag = "Music";
  float instanceTime = 0.0f;  // internal; never changed, so every music object is as new as any other

  void on_create() override;
  void on_start() override;
};

}  // namespace Tavix
