// Spends the player's stored consumables during a level: calls the air strike (the jet flown
// in behind the player) and gives the player a medic kit, keeps the stored counts in step and
// shows them on the HUD's item buttons. The HUD's buttons call it when the player still has the
// item; the in-level store asks it to re-read the counts after a purchase.
#pragma once

#include "platform/audio/audio.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"

namespace kestrelmoor {

class InGameGUI;

class store_item_controller : public km::behaviour {
  KM_COMPONENT(store_item_controller, km::behaviour)
 public:
  km::asset_ref<km::prefab> jet;  // the air-strike jet
  // Played when a kit is used (the jet brings its own sound), on this object's audio source.
  km::asset_ref<km::audio_clip> medic_kit_sound;

  // Run time: mirrors of the stored counts.
  int air_strike_count = 0;
  int medic_pack_count = 0;
  int shield_count = 0;
  km::ref<km::game_object> player;
  km::ref<InGameGUI> gui_script;

  void on_create() override;
  void on_start() override;

  void bombard_enemies();
  void use_medic_kit();
  void calculate_variable_values();
  void set_gui_values();
  void consume_air_strike();
  void set_player_prefs();

  // Where the jet appears, from the point it attacks.
  static constexpr float jet_back = 10.0f;  // m along -X
  static constexpr float jet_low = 2.0f;    // m below
};

}  // namespace kestrelmoor
