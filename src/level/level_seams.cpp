/*
 * Holds one handler for the whole program and forwards interstitial requests to it; installing
 * another replaces the first.
 */
#include "level/level_seams.h"

namespace kestrelmoor {

namespace {
interstitial_handler& interstitial_hook() {
  static interstitial_handler h;
  return h;
}
}  // namespace

void set_interstitial_handler(interstitial_handler h) { interstitial_hook() = std::move(h); }

void request_interstitial(km::game_object& ads_obj, int kind, bool date_check) {
  if (interstitial_hook()) interstitial_hook()(ads_obj, kind, date_check);
}

}  // namespace kestrelmoor
