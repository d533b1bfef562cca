/*
 * Schedules the removal once with the engine, so no per-frame countdown is needed.
 */
#include "level/support/tvx_remove_after_time.h"

#include "platform/core/engine.h"

namespace Tavix {

void TVXRemoveAfterTime::on_start() { km::eng().destroy(owner(), removeAfterTime); }

}  // namespace Tavix
