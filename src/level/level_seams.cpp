/*
 * Keeps one program-wide handler in a function-local static, built on first use, so it can be
 * installed during start-up.
 */
#include "level/level_seams.h"

namespace kestrelmoor {

namespace {
interstitial_handler& handler() {
  static interstitial_handler h;
  return h;
}
}  // namespace

void set_interstitial_handler(interstitial_handler h) { handler() = std::move(h); }

void request_interstitial(km::game_object& ads_obj, int kind, bool date_check) {
  if (handler()) handler()(ads_obj, kind, date_check);
}

}  // namespace kestrelmoor
