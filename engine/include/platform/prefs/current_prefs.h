// The running game's profile, as game code reaches it ("read and write by key at the moment
// it is needed"). The profile is an engine service: the application fills the engine's
// pref_store slot with the store it opened (tests fill it with their own), and
// km::service<pref_store>() finds it.
#pragma once

#include "platform/prefs/pref_store.h"

namespace km {

// km::service<pref_store>(), never null. This wrapper carries its weight: game code reads and
// writes the profile at the moment it needs a value, in many places, and before the slot is
// filled (a misordered start) it gets an in-memory store with one error line instead of a null
// to check at every call, so such a start never writes to an unexpected file.
pref_store& prefs();

}  // namespace km
