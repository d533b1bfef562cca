/*
 * Looks components up by registered type name and runs their handlers by method name, so callers
 * need no header of the target type.
 */
#include "opponents/type_seam.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kestrelmoor {

km::component* find_component_named(const km::game_object& obj, std::string_view type_name) {
  const km::type_info* t = km::type_registry::instance().find(type_name);
  return t != nullptr ? obj.get_component(*t) : nullptr;
}

bool call_handler(km::component& c, std::string_view method) {
  const km::message_handler* h = c.component_type().handler(km::message_id(method));
  if (h == nullptr) return false;
  // invoke gets an empty argument below, so a handler that expects one is refused.
  if (h->kind != km::param_kind::none) {
    km::log::error("{} handles \"{}\" with a parameter; it is called here without one", c.describe(), method);
    return false;
  }
  h->invoke(c, {});
  return true;
}

}  // namespace kestrelmoor
