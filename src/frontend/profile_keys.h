// Every key the game keeps in the player's profile, in one place, so that a key is typed once
// and a misspelt key is a compile error instead of a silently separate value. The spellings are
// the profile's own and must not be corrected ("share_us_propmt"): changing one would orphan
// what every installed profile already holds.
//
// Kinds: int unless marked float or string. Families of keys are built by the helpers at the
// end (a literal, a decimal number without leading zeros, a literal).
#pragma once

#include <string>
#include <string_view>

namespace kestrelmoor::profile_keys {

// [balance and consumables]
inline constexpr std::string_view total_coins = "total_coins";
inline constexpr std::string_view medic_pack_count = "medic_pack_count";
inline constexpr std::string_view air_strike_count = "air_strike_count";
inline constexpr std::string_view rocket_count = "rocket_count";
inline constexpr std::string_view shield_count = "shield_count";
inline constexpr std::string_view saved_missiles = "saved_missiles";
inline constexpr std::string_view grenade_count = "grenade_count";  // written at boot, read by nothing

// [progress]
inline constexpr std::string_view levels_unlocked = "levels_unlocked";
inline constexpr std::string_view level_start_count = "level_start_count";
inline constexpr std::string_view tutorials = "Tutorials";  // tutorial step 0..8; 8 finished
inline constexpr std::string_view tut = "tut";              // written at boot, read by nothing

// [weapons]
inline constexpr std::string_view weapon_sel_1 = "weapon_sel_1";  // selected weapon number

// [settings]
inline constexpr std::string_view sen_value = "sen_value";       // float: look sensitivity, 0.1..2.0
inline constexpr std::string_view sound_value = "sound_value";   // float: effects volume 0..1
inline constexpr std::string_view music_value = "music_value";   // float: music volume 0..1
inline constexpr std::string_view music_volume = "MusicVolume";  // float: the rail audio toggle's music
inline constexpr std::string_view sound_volume = "SoundVolume";  // float: the rail audio toggle's effects
inline constexpr std::string_view music = "Music";               // string: "yes" or "no"
inline constexpr std::string_view sound = "Sound";               // string: "yes" or "no"
inline constexpr std::string_view player_sen = "PlayerSen";      // float, read by nothing
inline constexpr std::string_view language_selected = "language_selected";
inline constexpr std::string_view which_country = "which_country";  // string

// [consent, rating and sharing]
inline constexpr std::string_view player_consent = "PlayerConsent";  // present once the dialog was answered
inline constexpr std::string_view consent = "consent";               // read by nothing
inline constexpr std::string_view consent_taken_or_not = "consent_taken_or_not";  // read by nothing
inline constexpr std::string_view yes_no_rate_us = "yes_no_rate_us";              // -1 not asked, 1 agreed, 0 declined
inline constexpr std::string_view rate_us_pressed = "rate_us_pressed";
inline constexpr std::string_view share_us_propmt = "share_us_propmt";  // read by nothing
inline constexpr std::string_view video_watched = "video_watched";      // read by nothing

// [ads and analytics counters]
inline constexpr std::string_view admob_ad_count = "Admob_ad_count";
inline constexpr std::string_view ozmund_ad_count = "Ozmund_ad_count";
inline constexpr std::string_view home_ad_count = "Home_ad_count";
inline constexpr std::string_view reward_ad_count = "Reward_ad_count";
inline constexpr std::string_view dev_rel = "dev_rel";
inline constexpr std::string_view next_date = "NextDate";
inline constexpr std::string_view next_month = "NextMonth";
inline constexpr std::string_view next_year = "NextYear";

// [store variant]
inline constexpr std::string_view armour_selected = "armour_selected";
inline constexpr std::string_view armour_equipped = "armour_equipped";

// [loading screen and level end, read by nothing]
inline constexpr std::string_view fake_loading_time_factor = "fake_loading_time_factor";  // float
inline constexpr std::string_view level_end_total_fps = "level_end_total_fps";            // float

// Every fixed key above, for tools and checks that walk the profile's vocabulary.
inline constexpr std::string_view all_fixed[] = {total_coins,
                                                 medic_pack_count,
                                                 air_strike_count,
                                                 rocket_count,
                                                 shield_count,
                                                 saved_missiles,
                                                 grenade_count,
                                                 levels_unlocked,
                                                 level_start_count,
                                                 tutorials,
                                                 tut,
                                                 weapon_sel_1,
                                                 sen_value,
                                                 sound_value,
                                                 music_value,
                                                 music_volume,
                                                 sound_volume,
                                                 music,
                                                 sound,
                                                 player_sen,
                                                 language_selected,
                                                 which_country,
                                                 player_consent,
                                                 consent,
                                                 consent_taken_or_not,
                                                 yes_no_rate_us,
                                                 rate_us_pressed,
                                                 share_us_propmt,
                                                 video_watched,
                                                 admob_ad_count,
                                                 ozmund_ad_count,
                                                 home_ad_count,
                                                 reward_ad_count,
                                                 dev_rel,
                                                 next_date,
                                                 next_month,
                                                 next_year,
                                                 armour_selected,
                                                 armour_equipped,
                                                 fake_loading_time_factor,
                                                 level_end_total_fps};

// [families]
// The stat parts of "weapon_"n"_"stat. The upgrade rows of the content are named exactly so.
inline constexpr std::string_view stat_clipsize = "clipsize";
inline constexpr std::string_view stat_damage = "damage";
inline constexpr std::string_view stat_zoom = "zoom";

// "weapons_unlocked_3": 1 once weapon 3 is owned.
inline std::string weapons_unlocked(int weapon) { return "weapons_unlocked_" + std::to_string(weapon); }

// "weapon_2_zoom": the upgrade level of one stat of a weapon.
inline std::string weapon_stat(int weapon, std::string_view stat) {
  std::string key = "weapon_" + std::to_string(weapon) + "_";
  key += stat;
  return key;
}
inline std::string weapon_clipsize(int weapon) { return weapon_stat(weapon, stat_clipsize); }
inline std::string weapon_damage(int weapon) { return weapon_stat(weapon, stat_damage); }
inline std::string weapon_zoom(int weapon) { return weapon_stat(weapon, stat_zoom); }

// "level_no_4_fail_count": the number of the next failure of level 4 to report.
inline std::string level_fail_count(int level) { return "level_no_" + std::to_string(level) + "_fail_count"; }

// "1HighScore": the best score of a level scene, by the scene's name.
inline std::string high_score(std::string_view scene_name) {
  std::string key(scene_name);
  key += "HighScore";
  return key;
}

}  // namespace kestrelmoor::profile_keys
