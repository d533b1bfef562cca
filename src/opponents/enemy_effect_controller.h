// Stages a bird's kill: the view turns to the bird, the touch look stops, time slows to a fifth
// while the fade image plays, then the bird is told to finish the attack and the rifle is hidden.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace km {
class animation_player;
}

namespace kestrelmoor {

class enemy_effect_controller : public km::behaviour {
  KM_COMPONENT(enemy_effect_controller, km::behaviour)
 public:
  static constexpr float slow_motion = 0.2f;  // time scale while the fade plays

  km::ref<km::game_object> fade_in_object;  // carries the fade image whose "incrementStep" runs to 1

  // Run time.
  km::ref<km::game_object> player;
  km::ref<km::component> touch_look;  // the player's MouseLook, when it has one
  km::ref<km::component> fade;        // the fade image component of `fade_in_object`
  km::ref<km::animation_player> bird_anim;

  void on_start() override;

  void start_the_effect(km::animation_player* anim_received);
  km::routine Wait_for_effect_disable();
  // A bird shot or removed in the middle of its attack: time runs at 1 again and the touch look
  // comes back, or the game would stay slowed with the view locked.
  void end_the_effect();

 private:
  float fade_progress() const;
};

}  // namespace kestrelmoor
