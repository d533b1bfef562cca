/*
 * Wraps a mover's navigation agent so that callers need no null checks. attach has to find the
 * agent first; until then go and has_path return false and the other calls do nothing.
 */
#include "opponents/agent_route.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/navigation/navigation.h"

namespace kestrelmoor {

bool agent_route::attach(const km::component& mover) {
  agent = km::ref<km::nav::nav_agent>(mover.owner().get_component<km::nav::nav_agent>());
  if (!agent) km::log::error("{}: its object has no nav_agent; it cannot move", mover.describe());
  return static_cast<bool>(agent);
}

bool agent_route::go(const km::component& mover, const km::vec3& target) {
  // The reference is resolved on every call instead of keeping the pointer from attach.
  km::nav::nav_agent* a = agent.get();
  if (a == nullptr) return false;
  // Asked first, so that a level without a mesh gives this one line instead of one per request.
  km::nav::nav_system* nav = km::service<km::nav::nav_system>();
  if (nav == nullptr || !nav->ensure_mesh()) {
    // The flag is never cleared here, so a mover that asks for a path every frame still logs a
    // single line.
    if (!mesh_missing_said) {
      mesh_missing_said = true;
      km::log::error("{}: the level has no navigation mesh; it stands where it is", mover.describe());
    }
    return false;
  }
  // With a mesh, the agent's own answer decides the result.
  return a->set_destination(target);
}

void agent_route::stop() const {
  if (km::nav::nav_agent* a = agent.get()) a->stop();
}
void agent_route::resume() const {
  if (km::nav::nav_agent* a = agent.get()) a->resume();
}
void agent_route::clear() const {
  if (km::nav::nav_agent* a = agent.get()) a->reset_path();
}
bool agent_route::has_path() const {
  const km::nav::nav_agent* a = agent.get();
  return a != nullptr && a->has_path();
}
void agent_route::set_speed(float s) const {
  if (km::nav::nav_agent* a = agent.get()) a->set_speed(s);
}

}  // namespace kestrelmoor
