// Calls from the opponents into component types that are registered elsewhere and may not be
// part of the build: found by their registered name, reached through their registered handler.
// A missing type, component or handler is simply no call, the same as an object without it.
#pragma once

#include <string_view>

namespace km {
class component;
class game_object;
}  // namespace km

namespace kestrelmoor {

// The first component of `obj` whose type is (or derives from) the type registered as
// `type_name`; null when no such type is registered or `obj` carries none.
km::component* find_component_named(const km::game_object& obj, std::string_view type_name);

// Runs `c`'s handler of `method`, a handler without a parameter; false when it has none.
bool call_handler(km::component& c, std::string_view method);

// The value of `c`'s registered integer field `field_name`; false (and `out` untouched) when the
// type has no such field or it holds another kind.
bool read_int_field(km::component& c, std::string_view field_name, int& out);
bool read_float_field(km::component& c, std::string_view field_name, float& out);
// The first component of `obj` whose type has a real field `field_name`; null when none.
km::component* find_component_with_float(const km::game_object& obj, std::string_view field_name);

}  // namespace kestrelmoor
