// Keeps its object turning towards the player: signs, markers and heads that follow him. It eases
// towards him by a fixed share of the remaining turn each frame.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class look_at_player : public km::behaviour {
  KM_COMPONENT(look_at_player, km::behaviour)
 public:
  static constexpr float turn_share = 0.1f;  // of the remaining turn, per frame

  km::ref<km::game_object> player;  // the object tagged "Player", found before the first frame

  void on_start() override;
  void on_update() override;
};

}  // namespace kestrelmoor
