/*
 * Keeps three item counts in the preference store, mirrors them in members and pushes them to the
 * HUD. Defaults are written in on_create so that on_start finds values to read. Spending an item
 * lowers the mirror, stores it and then refreshes the HUD, in that order, so a purchase made
 * elsewhere must be re-read through calculate_variable_values before the next spend, or the old
 * mirror would overwrite it.
 */
#include "weapons/store_item_controller.h"

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"
#include "sniper/player_damage_controller.h"

namespace kestrelmoor {

namespace keys = profile_keys;

void store_item_controller::on_create() { set_player_prefs(); }

void store_item_controller::set_player_prefs() {
  km::pref_store& p = km::prefs();
  // Tests for the key, not for zero: a player who has used the last strike stays at 0 and is not
  // given another.
  if (!p.has_key(keys::air_strike_count)) p.set_int(keys::air_strike_count, 1);
  if (!p.has_key(keys::medic_pack_count)) p.set_int(keys::medic_pack_count, 1);
  if (!p.has_key(keys::shield_count)) p.set_int(keys::shield_count, 0);
}

void store_item_controller::on_start() {
  calculate_variable_values();
  km::engine& e = km::eng();
  if (km::game_object* hud = e.find_with_tag(tags::ingamegui)) gui_script = hud->get_component<InGameGUI>();
  set_gui_values();
  if (km::game_object* p = e.find_with_tag(tags::player)) player = p;
}

void store_item_controller::calculate_variable_values() {
  const km::pref_store& p = km::prefs();
  air_strike_count = p.get_int(keys::air_strike_count);
  medic_pack_count = p.get_int(keys::medic_pack_count);
  shield_count = p.get_int(keys::shield_count);
  // On the first call from on_start the HUD is not looked up yet, so on_start shows the counts
  // itself afterwards.
  if (gui_script) set_gui_values();
}

void store_item_controller::set_gui_values() {
  if (InGameGUI* g = gui_script.get()) g->set_items_gui_values(air_strike_count, medic_pack_count, shield_count);
}

void store_item_controller::bombard_enemies() {
  if (air_strike_count <= 0) return;
  km::vec3 at(0.0f);
  // The strike aims at the player, else at the main camera, else at the world origin.
  if (const km::game_object* p = km::eng().find_with_tag(tags::player))
    at = p->tf().position();
  else if (const km::camera* cam = km::camera::main())
    at = cam->owner().tf().position();
  if (jet) {
    // For a player at (50, 5, 0) the jet starts at (40, 3, 0), its nose turned up towards the
    // player.
    if (km::game_object* j = km::instantiate(jet, at + km::vec3(-jet_back, -jet_low, 0.0f), km::identity()))
      j->tf().look_at(at);
  }
  consume_air_strike();
}

void store_item_controller::consume_air_strike() {
  if (air_strike_count > 0) {
    air_strike_count -= 1;
    km::prefs().set_int(keys::air_strike_count, air_strike_count);
  }
  set_gui_values();
}

void store_item_controller::use_medic_kit() {
  if (!player) player = km::eng().find_with_tag(tags::player);  // a player placed after the first frame
  km::game_object* p = player.get();
  if (p == nullptr || medic_pack_count <= 0) return;
  // Only the wave player keeps a damage account a kit can clear; a kit spent on a player that
  // cannot take it would be gone for nothing.
  if (p->get_component<player_damage_controller>() == nullptr) {
    km::log::info("the player cannot take a medic kit here; it stays in the store");
    return;
  }
  p->send_message("use_medic_kit");
  if (auto* a = owner().get_component<km::audio_source>();
      a != nullptr && medic_kit_sound && GameManager1::sound_volume > 0.0f)
    a->play_one_shot(medic_kit_sound);
  // Charged after every early return above, so a refused kit costs nothing.
  medic_pack_count -= 1;
  km::prefs().set_int(keys::medic_pack_count, medic_pack_count);
  set_gui_values();
}

}  // namespace kestrelmoor
