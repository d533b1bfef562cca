#include "frontend/game_data.h"

#include "frontend/profile_keys.h"
#include "frontend/singleton.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

game_data* game_data::Instance() { return singleton<game_data>::instance(); }

int game_data::ist_weapon_no() const {
  km::pref_store& p = km::prefs();
  if (!p.has_key(profile_keys::weapon_sel_1)) p.set_int(profile_keys::weapon_sel_1, 1);
  // A key of another kind reads as the store's default; 1 keeps the first weapon selected
  // rather than naming a weapon 0 that does not exist.
  return p.get_int(profile_keys::weapon_sel_1, 1);
}

void game_data::set_ist_weapon_no(int weapon_number) { km::prefs().set_int(profile_keys::weapon_sel_1, weapon_number); }

}  // namespace kestrelmoor
