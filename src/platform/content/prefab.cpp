/*
 * Clones a prefab's prototype into the current engine, and destroys the prototype together with
 * its prefab.
 */
#include "platform/content/prefab.h"

#include "platform/core/log.h"

namespace km {

// The prototype or the engine may already be gone by now, so both are checked.
prefab::~prefab() {
  if (game_object* p = prototype_.get(); p && engine::has_current()) engine::current().destroy(*p);
}

game_object* instantiate(const asset_ref<prefab>& t, const vec3& position, const quat& rotation, transform* parent) {
  // An empty reference and a missing prototype both return null, which callers must handle.
  const game_object* proto = t ? t->prototype() : nullptr;
  if (!proto) {
    log::error("cannot instantiate an empty template reference; set the template in the content");
    return nullptr;
  }
  return &engine::current().instantiate(*proto, parent, &position, &rotation);
}

game_object* instantiate(const asset_ref<prefab>& t) {
  const game_object* proto = t ? t->prototype() : nullptr;
  if (!proto) {
    log::error("cannot instantiate an empty template reference; set the template in the content");
    return nullptr;
  }
  return &engine::current().instantiate(*proto);
}

}  // namespace km
