#include "platform/prefs/current_prefs.h"

#include "platform/core/log.h"

namespace km {

namespace {
pref_store*& current() {
  static pref_store* p = nullptr;
  return p;
}
}  // namespace

pref_store& prefs() {
  if (pref_store* p = current()) return *p;
  static pref_store fallback = [] {
    log::error("the profile was used before the game opened it; values go to a store in memory");
    return pref_store::open_in_memory();
  }();
  return fallback;
}

void set_current_prefs(pref_store* store) { current() = store; }

}  // namespace km
