/*
 * Switches every listed object on or off as one group, passing over references that no longer
 * resolve to an object.
 */
#include "opponents/hide_mesh.h"

#include "platform/core/game_object.h"

namespace kestrelmoor {

void HideMesh::HideTheMesh() {
  for (const km::ref<km::game_object>& m : meshes)
    if (km::game_object* o = m.get()) o->set_active(false);
}

void HideMesh::ShowTheMesh() {
  for (const km::ref<km::game_object>& m : meshes)
    if (km::game_object* o = m.get()) o->set_active(true);
}

}  // namespace kestrelmoor
