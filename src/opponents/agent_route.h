// Sends a soldier's or a car's navigation agent somewhere. Without a navigation mesh in the
// level the agent cannot go anywhere; that is said once per mover, and it then stands still.
#pragma once

#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace km {
class component;
namespace nav {
class nav_agent;
}
}  // namespace km

namespace kestrelmoor {

struct agent_route {
  km::ref<km::nav::nav_agent> agent;
  bool mesh_missing_said = false;

  // Finds the agent on `mover`'s object; says so once and returns false when there is none.
  bool attach(const km::component& mover);
  // Sets off for `target`; false (and once a line naming the mover) without a mesh.
  bool go(const km::component& mover, const km::vec3& target);
  void stop() const;
  void resume() const;
  void clear() const;  // forgets the path and stands
  bool has_path() const;
  void set_speed(float s) const;
};

}  // namespace kestrelmoor
