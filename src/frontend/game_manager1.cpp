/*
 * Gives the menu's shared fields their start values, flag off and both volumes 0, and registers
 * their addresses, which stay valid for the whole run.
 */
#include "frontend/game_manager1.h"

#include "platform/core/static_fields.h"

namespace kestrelmoor {

bool GameManager1::make_weapon_selection = false;
float GameManager1::sound_volume = 0.0f;
float GameManager1::music_volume = 0.0f;

void GameManager1::register_statics() {
  km::static_fields& s = km::static_fields::instance();
  s.add("GameManager1.make_weapon_selection", &make_weapon_selection);
  s.add("GameManager1.sound_volume", &sound_volume);
  s.add("GameManager1.music_volume", &music_volume);
}

}  // namespace kestrelmoor
