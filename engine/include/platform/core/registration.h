// What each folder's registration table uses: type_builder<T> declares a component type's
// message handlers and its authored and internal fields, by their exact content names.
//
//   km::type_builder<show_values>()
//       .field<&show_values::type>("type")
//       .field<&show_values::text>("text")
//       .internal<&show_values::coins_count>("coins_count")
//       .message<&show_values::show>("show");
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace km {

namespace detail {
template <typename M>
struct member_traits;
template <typename C, typename V>
struct member_traits<V C::*> {
  using cls = C;
  using value = V;
};

template <auto Member>
void* field_address(component& c) {
  using traits = member_traits<decltype(Member)>;
  return &(static_cast<typename traits::cls&>(c).*Member);
}
}  // namespace detail

// Registration of a type's message handlers and fields.
template <typename T>
class type_builder {
 public:
  type_builder() : info_(T::static_type()) {}
  type_info& info() { return info_; }

  // Registers `Method` as the handler of the message `name`. The method takes no parameter or
  // one of: bool, int, float, std::string (or view), vec3, ray_hit, game_object* or
  // ref<game_object>, a component pointer or ref. Methods returning km::routine start as routines.
  template <auto Method>
  type_builder& message(std::string_view name) {
    using traits = detail::method_traits<decltype(Method)>;
    static_assert(std::is_base_of_v<typename traits::cls, T>, "the method must belong to the type or a base");
    static_assert(traits::arity <= 1, "a message handler takes at most one parameter");
    message_handler h;
    h.name = message_id(name);
    if constexpr (traits::arity == 1) {
      using P = std::tuple_element_t<0, typename traits::args>;
      h.kind = detail::kind_of_param<P>();
      h.component_type = detail::component_type_of_param<P>();
    }
    h.invoke = &detail::invoke_thunk<Method>;
    info_.add_handler(h);
    return *this;
  }

  // An authored field: content sets it, clones copy it, dumps show it.
  template <auto Member>
  type_builder& field(std::string_view name) {
    return add_field<Member>(name, false);
  }
  // A run-time field: content cannot set it, clones start from the constructor value; dumps
  // and the runner's field condition read it.
  template <auto Member>
  type_builder& internal(std::string_view name) {
    return add_field<Member>(name, true);
  }

 private:
  template <auto Member>
  type_builder& add_field(std::string_view name, bool internal_field) {
    using traits = detail::member_traits<decltype(Member)>;
    static_assert(std::is_base_of_v<typename traits::cls, T>, "the field must belong to the type or a base");
    field_info f;
    f.name = std::string(name);
    f.internal = internal_field;
    f.ops = &field_ops_for<typename traits::value>();
    f.address = &detail::field_address<Member>;
    info_.add_field(std::move(f));
    return *this;
  }

  type_info& info_;
};

}  // namespace km
