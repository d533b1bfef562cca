// A list of scene points (start points, destinations) on an object found by its tag: how the
// wave spawner and the vehicles learn where to appear and where to go.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace km {
class engine;
}

namespace kestrelmoor {

class class_of_trans : public km::component {
  KM_COMPONENT(class_of_trans, km::component)
 public:
  std::vector<km::ref<km::game_object>> trasn;

  // The list on the object tagged `tag`, or null when no such object or list exists.
  static class_of_trans* find(const km::engine& e, std::string_view tag);
};

}  // namespace kestrelmoor
