// A civilian crossing a rail level: hidden at its marker until the level controller starts it,
// then runs to its destination and back or stands a moment, and leaves; shooting one is a
// casualty on the HUD.
#pragma once

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace km {
class animator;
}

namespace kestrelmoor {

class Civilian : public km::behaviour {
  KM_COMPONENT(Civilian, km::behaviour)
 public:
  std::vector<km::asset_ref<km::audio_clip>> sound;  // one plays when it starts moving
  km::asset_ref<km::audio_clip> death_sound;
  km::ref<km::game_object> objToFocusOn;
  km::ref<km::game_object> objToTarget;  // where the casualty marker is drawn
  float speed = 5.0f;                    // units per second and turning rate

  // Run time.
  km::vec3 spawn_point{0.0f};
  km::vec3 destination{0.0f};
  bool can_move = false;
  bool can_stay_still = false;
  bool is_backing = false;

  void on_start() override;
  void on_update() override;

  void SetTarget(km::game_object* _target);
  void start_moving();
  void die();
  void SetBoneKinematic(bool active);
  km::routine go_back_to_crawling();

 private:
  km::animator* anim() const;
  void report_off();
};

}  // namespace kestrelmoor
