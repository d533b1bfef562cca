// The HUD strip of cartridge icons that shows the rifle's magazine: icon i (from 1) shows while
// the magazine holds at least i cartridges; icon 0 (a backing, say) is the content's own.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class clip_size_manager : public km::behaviour {
  KM_COMPONENT(clip_size_manager, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> bullets;  // the icons
  km::ref<km::game_object> fired_bullet_anim;     // shown when a cartridge leaves
  int last_time_bullets = 0;

  void on_start() override;
  void set_bullet_active(int numbers);
};

}  // namespace kestrelmoor
