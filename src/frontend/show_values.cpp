/*
 * Copies a player total from the profile into one text label, chosen by the component's `type`.
 * on_create() only fills the fields; the label is written through show(), which runs on enable, on
 * start and from refresh_show_values(). The profile is read anew each time, so a changed total
 * must be stored before a refresh.
 */
#include "frontend/show_values.h"

#include <limits>
#include <string>

#include "frontend/profile_keys.h"
#include "frontend/profile_limits.h"
#include "frontend/shop_common.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"

namespace kestrelmoor {

void show_values::on_create() {
  const km::pref_store& p = km::prefs();
  coins_count = p.get_int(profile_keys::total_coins);
  medic = p.get_int(profile_keys::medic_pack_count);
  airstrike = p.get_int(profile_keys::air_strike_count);
}

void show_values::on_enable() { show(); }

void show_values::on_start() { show(); }

void show_values::show() {
  const km::pref_store& p = km::prefs();
  switch (type) {
    case value_type::coins:
      // The field keeps the raw balance and only the label gets the clamped one: a stored -40
      // stays -40 here and shows as 0.
      coins_count = p.get_int(profile_keys::total_coins);
      // A balance below zero (a profile edited by hand) shows as none; the stored value stays.
      write(clamped_for_use(profile_keys::total_coins, coins_count, 0, std::numeric_limits<int>::max()));
      return;
    case value_type::stars:
      write(total_str);
      return;
    case value_type::medic:
      medic = p.get_int(profile_keys::medic_pack_count);
      write(medic);
      return;
    case value_type::airstrike:
      airstrike = p.get_int(profile_keys::air_strike_count);
      write(airstrike);
      return;
  }
  // Every case returns, so only a number outside the enum, such as 4, gets here.
  km::log::info("select your type");
}

void show_values::show_all_values() {
  const km::pref_store& p = km::prefs();
  medic = p.get_int(profile_keys::medic_pack_count);
  write(medic);
  airstrike = p.get_int(profile_keys::air_strike_count);
  write(airstrike);
  coins_count = p.get_int(profile_keys::total_coins);
  write(coins_count);
}

void show_values::write(int value) {
  if (km::ui::text_label* label = text.get()) {
    label->set_text(std::to_string(value));
    return;
  }
  // Refreshes may call this many times, so each component reports its missing label once and then
  // stays quiet.
  if (missing_label_reported_) return;
  missing_label_reported_ = true;
  km::log::error("show_values on \"{}\" has no text label to write into; set its \"text\" field", owner().path());
}

void refresh_show_values() {
  for (show_values* s : km::eng().find_objects_of_type<show_values>()) s->show();
}

}  // namespace kestrelmoor
