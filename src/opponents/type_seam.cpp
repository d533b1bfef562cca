/*
 * Reaches components through the type registry by name, so a caller needs no header of the type it
 * uses. Failed lookups come back as null or false, which callers must check.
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
  // The handler is invoked with an empty argument below, so one that expects a parameter is
  // refused and logged.
  if (h->kind != km::param_kind::none) {
    km::log::error("{} handles \"{}\" with a parameter; it is called here without one", c.describe(), method);
    return false;
  }
  h->invoke(c, {});
  return true;
}

bool read_int_field(km::component& c, std::string_view field_name, int& out) {
  const km::field_info* f = c.component_type().find_field(field_name);
  // The field's address carries no type, so the kind must be known to be integer before the cast
  // to int.
  if (f == nullptr || f->ops == nullptr || f->ops->kind != km::field_kind::integer) return false;
  out = *static_cast<const int*>(f->address(c));
  return true;
}

bool read_float_field(km::component& c, std::string_view field_name, float& out) {
  const km::field_info* f = c.component_type().find_field(field_name);
  if (f == nullptr || f->ops == nullptr || f->ops->kind != km::field_kind::real) return false;
  out = *static_cast<const float*>(f->address(c));
  return true;
}

// A successful read serves as the test for the field; the value itself is dropped, and the caller
// reads it again from the returned component.
km::component* find_component_with_float(const km::game_object& obj, std::string_view field_name) {
  for (km::component* c : obj.get_components<km::component>()) {
    float unused = 0.0f;
    if (read_float_field(*c, field_name, unused)) return c;
  }
  return nullptr;
}

}  // namespace kestrelmoor
