/*
 * Turns message names into small numbers and decides whether an argument fits a handler's
 * parameter. All ids share one process-wide table: constructing an id from a name adds the name if
 * it is new, while find only looks it up. Numbers are positions in that table, so they depend on
 * the order of interning and hold only within one run.
 */
#include "platform/core/message.h"

#include <deque>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_info.h"

namespace km {
namespace {

struct string_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Slot 0 is taken from the start and has no entry in ids, so the first interned name gets 1. The
// keys of ids are views into names, so a stored name must not be removed or changed.
struct intern_table {
  std::deque<std::string> names{""};  // deque: views into it stay valid as it grows
  std::unordered_map<std::string_view, std::uint32_t, string_hash, std::equal_to<>> ids;
};

// Built on first use and never deleted, so ids also work during static initialisation and at exit.
intern_table& table() {
  static intern_table* t = new intern_table();
  return *t;
}

}  // namespace

message_id::message_id(std::string_view name) {
  auto& t = table();
  if (auto it = t.ids.find(name); it != t.ids.end()) {
    value_ = it->second;
    return;
  }
  value_ = static_cast<std::uint32_t>(t.names.size());
  t.names.emplace_back(name);
  // The key must view the stored copy, as the caller's text may not outlive this call.
  t.ids.emplace(t.names.back(), value_);
}

message_id message_id::find(std::string_view name) {
  auto& t = table();
  auto it = t.ids.find(name);
  return it == t.ids.end() ? message_id() : message_id(it->second, 0);
}

// A number beyond the table gives an empty view.
std::string_view message_id::name() const {
  auto& t = table();
  return value_ < t.names.size() ? std::string_view(t.names[value_]) : std::string_view();
}

// Includes the reserved slot 0: after two names have been interned this is 3.
std::uint32_t message_id::count() { return static_cast<std::uint32_t>(table().names.size()); }

const char* param_kind_name(param_kind k) {
  switch (k) {
    case param_kind::none: return "none";
    case param_kind::boolean: return "bool";
    case param_kind::integer: return "integer";
    case param_kind::real: return "real";
    case param_kind::text: return "text";
    case param_kind::point: return "point";
    case param_kind::object: return "scene object";
    case param_kind::component: return "component";
    case param_kind::hit: return "ray hit";
  }
  return "?";
}

// The only conversion let through is integer to real: 3 reaches a real parameter, but 3.0f does
// not reach an integer one.
bool argument_reaches(const message_arg& arg, param_kind kind, const type_info* component_type) {
  switch (kind) {
    case param_kind::none: return true;
    case param_kind::boolean: return std::holds_alternative<bool>(arg);
    case param_kind::integer: return std::holds_alternative<int>(arg);
    case param_kind::real: return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
    case param_kind::text: return std::holds_alternative<std::string>(arg);
    case param_kind::point: return std::holds_alternative<vec3>(arg);
    case param_kind::object: return std::holds_alternative<ref<game_object>>(arg);
    case param_kind::component: {
      const auto* c = std::get_if<ref<component>>(&arg);
      if (!c) return false;
      const component* target = c->get();
      // A null reference carries no type; it reaches any component parameter as null.
      return target == nullptr || component_type == nullptr || target->type().is_a(*component_type);
    }
    case param_kind::hit: return std::holds_alternative<ray_hit>(arg);
  }
  return false;
}

}  // namespace km
