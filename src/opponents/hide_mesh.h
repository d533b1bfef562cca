// Hides and shows a character's visible parts (a civilian waiting unseen at its marker).
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace kestrelmoor {

class HideMesh : public km::behaviour {
  KM_COMPONENT(HideMesh, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> meshes;

  void HideTheMesh();
  void ShowTheMesh();
};

}  // namespace kestrelmoor
