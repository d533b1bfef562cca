// Named messages: a method name (interned once) and at most one argument. The dispatcher in
// game_object.cpp calls the handler of that name on each component of the receiver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/handle.h"

namespace km {

class game_object;
class component;
struct type_info;

using vec3 = glm::vec3;
using vec2 = glm::vec2;

// An interned message or method name. Compare ids, never strings, on hot paths.
class message_id {
 public:
  constexpr message_id() = default;
  explicit message_id(std::string_view name);  // interns the name
  constexpr explicit message_id(std::uint32_t value, int /*raw*/) : value_(value) {}
  std::uint32_t value() const { return value_; }
  std::string_view name() const;
  bool valid() const { return value_ != 0; }
  friend bool operator==(message_id a, message_id b) { return a.value_ == b.value_; }

  // Looks up an already-interned name without allocating; invalid when never interned.
  static message_id find(std::string_view name);
  static std::uint32_t count();

 private:
  std::uint32_t value_ = 0;
};

// What a ray or line cast reports; physics fills it, messages may carry it.
struct ray_hit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
  vec2 texture_coord{0.0f};
  ref<component> collider;
  ref<game_object> object;
};

using message_arg =
    std::variant<std::monostate, bool, int, float, std::string, vec3, ref<game_object>, ref<component>, ray_hit>;

enum class param_kind : std::uint8_t { none, boolean, integer, real, text, point, object, component, hit };

const char* param_kind_name(param_kind k);

namespace detail {
bool component_argument_reaches(const message_arg& arg, const type_info* component_type);
}

// Whether an argument reaches a handler parameter of this kind (an integer reaches a real; a
// component reaches its own type or a base of it; a handler with no parameter takes anything).
// Inline: every send asks it once per receiver.
inline bool argument_reaches(const message_arg& arg, param_kind kind, const type_info* component_type) {
  switch (kind) {
    case param_kind::none:
      return true;
    case param_kind::boolean:
      return std::holds_alternative<bool>(arg);
    case param_kind::integer:
      return std::holds_alternative<int>(arg);
    case param_kind::real:
      return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
    case param_kind::text:
      return std::holds_alternative<std::string>(arg);
    case param_kind::point:
      return std::holds_alternative<vec3>(arg);
    case param_kind::object:
      return std::holds_alternative<ref<game_object>>(arg);
    case param_kind::component:
      return detail::component_argument_reaches(arg, component_type);
    case param_kind::hit:
      return std::holds_alternative<ray_hit>(arg);
  }
  return false;
}

struct message_handler {
  message_id name;
  param_kind kind = param_kind::none;
  const type_info* component_type = nullptr;  // for param_kind::component
  void (*invoke)(component& self, const message_arg& arg) = nullptr;
};

enum class send_options : std::uint8_t { require_receiver, dont_require_receiver };

}  // namespace km
