/*
 * Launches the bullet as soon as it starts: it frees the props, shows the flash, then messages its
 * own object to begin the flight and its sound.
 */
#include "killcam/golden_bullet_starter.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

void golden_bullet_starter::on_enable() {
  owner().send_message("play_fire_sound", {}, km::send_options::dont_require_receiver);
}

void golden_bullet_starter::on_start() {
  // Detached before start_moving, or the props would be carried along with the bullet.
  for (const km::ref<km::game_object>* part : {&barrel_obj, &muzzle})
    if (km::game_object* o = part->get()) o->tf().set_parent(nullptr, true);
  reached = true;
  arrival();
}

void golden_bullet_starter::arrival() {
  km::engine& e = km::eng();
  if (km::game_object* flash = muzzle.get()) {
    flash->set_active(true);
    e.destroy(*flash, 1.0f);
  }
  owner().send_message("start_moving");
  if (km::game_object* barrel = barrel_obj.get()) e.destroy(*barrel, 0.5f);
  owner().send_message("play_moving_sound", {}, km::send_options::dont_require_receiver);
}

}  // namespace kestrelmoor
