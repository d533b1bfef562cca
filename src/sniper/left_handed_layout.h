// The HUD for the left hand: when the player's comfort setting asks for it, the controls under
// this object (its direct children: buttons, counters, panels) trade sides, each mirrored about
// the screen's middle with its anchors, pivot and offset, so a control keeps its distance from
// the edge it now sits at; one anchored on the middle line stays. Done once, before the first layout; a right-handed
// player sees the content as authored.
#pragma once

#include "platform/core/component.h"

namespace kestrelmoor {

class left_handed_layout : public km::behaviour {
  KM_COMPONENT(left_handed_layout, km::behaviour)
 public:
  bool mirrored = false;  // run time: the children have been mirrored

  void on_start() override;
  // Mirrors the direct children now (once); what the setting's start does.
  void mirror();
};

}  // namespace kestrelmoor
