// How the HUD, the voice and the other level-wide players of the sniper side are found: the
// tags they carry, and the lookups every other component uses to reach them.
#pragma once

#include <string_view>

#include "opponents/lookups.h"

#include "level/lookups.h"

namespace km {
class engine;
class game_object;
}  // namespace km

namespace kestrelmoor {

class InGameGUI;
class interactive_sound_player;

namespace tags {
inline constexpr std::string_view ingamegui = "ingamegui";                  // the HUD object: InGameGUI and GameManager
inline constexpr std::string_view interactive_sound = "interactive_sound";  // the voice-cue player
inline constexpr std::string_view ingame_music = "ingame_music";
inline constexpr std::string_view tut_manager = "tut_manager";  // the tutorial, when the level has one
inline constexpr std::string_view store_item_controller = "store_item_controller";  // in-level consumables
inline constexpr std::string_view ads_obj = "ads_obj";  // the ad object, which outlives scene loads
// The rifle rig and what its shots tell apart.
inline constexpr std::string_view gun = "gun";    // the object of the rifle in hand
inline constexpr std::string_view wood = "wood";  // turns the crosshair dark like a soldier
}  // namespace tags

namespace names {
// The level HUD's fire button of the rail levels, in its play panel.
inline constexpr std::string_view rail_fire_button = "ingame_penel/FireButton";
}  // namespace names

// The HUD object and its InGameGUI, or null.
km::game_object* find_hud_object(const km::engine& e);
InGameGUI* find_hud(const km::engine& e);
InGameGUI* find_hud();  // in the running engine
// The voice-cue player, or null: every level may go without one.
km::game_object* find_voice_object();
interactive_sound_player* find_voice();

}  // namespace kestrelmoor
