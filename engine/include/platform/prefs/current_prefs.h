// The running game's profile, as game code reaches it ("read and write by key at the moment
// it is needed"). The application sets it; tests set their own.
#pragma once

#include "platform/prefs/pref_store.h"

namespace km {

// The current profile; before the application sets one, an in-memory store (one error line),
// so a misordered start never writes to an unexpected file.
pref_store& prefs();
void set_current_prefs(pref_store* store);

}  // namespace km
