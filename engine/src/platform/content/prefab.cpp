#include "platform/content/prefab.h"

#include "platform/core/log.h"

#include "platform/core/service.h"

namespace km {

prefab::~prefab() {
  // An engine going down removes the prototypes itself; a template released by an object
  // removed in that same sweep finds its prototype already on its way out.
  if (game_object* p = prototype_.get(); p && !p->destroy_pending() && service<engine>()) eng().destroy(*p);
}

game_object* instantiate(const asset_ref<prefab>& t, const vec3& position, const quat& rotation, transform* parent) {
  const game_object* proto = t ? t->prototype() : nullptr;
  if (!proto) {
    log::error("cannot instantiate an empty template reference; set the template in the content");
    return nullptr;
  }
  return &eng().instantiate(*proto, parent, &position, &rotation);
}

game_object* instantiate(const asset_ref<prefab>& t) {
  const game_object* proto = t ? t->prototype() : nullptr;
  if (!proto) {
    log::error("cannot instantiate an empty template reference; set the template in the content");
    return nullptr;
  }
  return &eng().instantiate(*proto);
}

}  // namespace km
