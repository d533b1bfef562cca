/*
 * Finds the HUD and the voice player by tag, searching anew at each call; the result is null both
 * when no object has the tag and when it lacks the component.
 */
#include "sniper/lookups.h"

#include "platform/core/engine.h"
#include "sniper/in_game_gui.h"
#include "sniper/interactive_sound.h"

namespace kestrelmoor {

km::game_object* find_hud_object(const km::engine& e) { return e.find_with_tag(tags::ingamegui); }

InGameGUI* find_hud(const km::engine& e) {
  km::game_object* hud = find_hud_object(e);
  return hud != nullptr ? hud->get_component<InGameGUI>() : nullptr;
}

InGameGUI* find_hud() { return find_hud(km::eng()); }

km::game_object* find_voice_object() { return km::eng().find_with_tag(tags::interactive_sound); }

// Works from the player's on_create() on, where it tags its own object.
interactive_sound_player* find_voice() {
  km::game_object* voice = find_voice_object();
  return voice != nullptr ? voice->get_component<interactive_sound_player>() : nullptr;
}

}  // namespace kestrelmoor
