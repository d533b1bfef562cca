/*
 * Returns the registered pref_store, or a shared in-memory one while none is registered.
 */
#include "platform/prefs/current_prefs.h"

#include "platform/core/log.h"

#include "platform/core/service.h"

namespace km {

pref_store& prefs() {
  if (pref_store* p = service<pref_store>()) return *p;
  static pref_store fallback = [] {
    // Runs once, on first fallback; later ones log nothing.
    log::error("the profile was used before the game opened it; values go to a store in memory");
    return pref_store::open_in_memory();
  }();
  return fallback;
}

}  // namespace km
