/*
 * Finds the rail controller on the object tagged as environment root, searching afresh on each
 * call, and switches optional objects on or off.
 */
#include "level/lookups.h"

#include "level/tvx_game_controller.h"
#include "platform/core/engine.h"

namespace kestrelmoor {

Tavix::TVXGameController* find_rail_controller(const km::engine& e) {
  km::game_object* env = e.find_with_tag(tags::env);
  return env != nullptr ? env->get_component<Tavix::TVXGameController>() : nullptr;
}

Tavix::TVXGameController* find_rail_controller() { return find_rail_controller(km::eng()); }

void show(const km::ref<km::game_object>& o, bool on) {
  if (km::game_object* g = o.get()) g->set_active(on);
}

}  // namespace kestrelmoor
