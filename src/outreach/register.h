// The outreach registration table: ads, promotion, the release gate, analytics counters, the
// rate and share prompts.
#pragma once

namespace kestrelmoor {

void register_outreach_types();
// Takes back what register_outreach_types() registered, so that it can run again.
void unregister_outreach_types();

}  // namespace kestrelmoor
