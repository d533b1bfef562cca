// Components and behaviours. A component belongs to exactly one scene object; a behaviour is a
// component with per-frame steps. Every concrete type opens with KM_COMPONENT(Type, Base) and
// registers its messages and fields in its folder's registration table (registration.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/core/handle.h"
#include "platform/core/message.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace km {

class game_object;
class transform;

class component : public object {
 public:
  component() = default;
  ~component() override;

  static type_info& static_type();
  // The registry entry of the dynamic type (named so that a game field may be called `type`).
  virtual const type_info& component_type() const { return static_type(); }

  // The owning object; a stand-in object for a component that was never attached.
  game_object& owner() const;
  transform& tf() const;
  bool attached() const { return owner_ != nullptr; }

  // Components without an enabled switch of their own always report true.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const;

  // Lifecycle steps the engine calls (see docs/architecture.md for the exact moments).
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Routines (owned by this component; they stop when its object deactivates or dies).
  routine_id start_routine(routine r);
  routine_id start_routine(std::string_view name, routine r);
  void stop_routine(std::string_view name);
  void stop_routine(routine_id id);
  void stop_all_routines();

  // Delayed calls of a method by name, in game time; they run even while this component is
  // disabled or its object inactive, and are dropped when the object is destroyed.
  void invoke(std::string_view method, float delay_seconds);
  void invoke_repeating(std::string_view method, float delay_seconds, float repeat_seconds);
  void cancel_invoke(std::string_view method);
  void cancel_invoke();
  bool is_invoking(std::string_view method) const;
  bool is_invoking() const;

  std::string describe() const override;

 protected:
  bool enabled_ = true;

 private:
  friend class game_object;
  friend class engine;
  game_object* owner_ = nullptr;
  // component_type(), cached when attached: message dispatch reads it for every component it passes.
  const type_info* attached_type_ = nullptr;
  bool created_ = false;        // on_create has run
  bool enable_called_ = false;  // on_enable ran last (so on_disable is due when it goes away)
  bool destroying_ = false;
  std::uint32_t routine_count_ = 0;  // routine records owned (running or awaiting cleanup)
  std::uint64_t serial_ = 0;         // attach order, for starting in creation order
};

class behaviour : public component {
 public:
  static type_info& static_type();
  const type_info& component_type() const override { return static_type(); }
  ~behaviour() override;

  virtual void on_start() {}
  virtual void on_update() {}
  virtual void on_fixed_update() {}
  virtual void on_late_update() {}

  bool started() const { return started_; }

 private:
  friend class engine;
  friend class game_object;
  friend class component;
  void refresh_runnable();
  bool started_ = false;
  // Cached "enabled, active in hierarchy, started, alive" so the frame loops test one byte.
  bool runnable_ = false;
  bool listed_ = false;
};

namespace detail {

template <typename M>
struct method_traits;
template <typename C, typename R, typename... A>
struct method_traits<R (C::*)(A...)> {
  using cls = C;
  using ret = R;
  static constexpr std::size_t arity = sizeof...(A);
  using args = std::tuple<A...>;
};
template <typename C, typename R, typename... A>
struct method_traits<R (C::*)(A...) const> : method_traits<R (C::*)(A...)> {};

template <typename T>
struct is_ref : std::false_type {};
template <typename T>
struct is_ref<ref<T>> : std::true_type {
  using target = T;
};

template <typename P>
constexpr param_kind kind_of_param() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>)
    return param_kind::boolean;
  else if constexpr (std::is_same_v<D, int>)
    return param_kind::integer;
  else if constexpr (std::is_same_v<D, float>)
    return param_kind::real;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return param_kind::text;
  else if constexpr (std::is_same_v<D, vec3>)
    return param_kind::point;
  else if constexpr (std::is_same_v<D, ray_hit>)
    return param_kind::hit;
  else if constexpr (std::is_same_v<D, game_object*> || std::is_same_v<D, ref<game_object>>)
    return param_kind::object;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<component, std::remove_pointer_t<D>>)
    return param_kind::component;
  else if constexpr (is_ref<D>::value) {
    static_assert(std::is_base_of_v<component, typename is_ref<D>::target>, "unsupported handle parameter");
    return param_kind::component;
  } else {
    static_assert(sizeof(D) == 0, "unsupported message parameter type");
    return param_kind::none;
  }
}

template <typename P>
const type_info* component_type_of_param() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_pointer_v<D> && std::is_base_of_v<component, std::remove_pointer_t<D>>)
    return &std::remove_pointer_t<D>::static_type();
  else if constexpr (is_ref<D>::value) {
    if constexpr (std::is_base_of_v<component, typename is_ref<D>::target>)
      return &is_ref<D>::target::static_type();
    else
      return nullptr;
  } else
    return nullptr;
}

template <typename P>
decltype(auto) convert_arg(const message_arg& a) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, float>) {
    if (const int* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return static_cast<float>(std::get<float>(a));
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return std::string_view(std::get<std::string>(a));
  } else if constexpr (std::is_same_v<D, game_object*>) {
    return std::get<ref<game_object>>(a).get();
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<component, std::remove_pointer_t<D>>) {
    return static_cast<D>(std::get<ref<component>>(a).get());
  } else if constexpr (is_ref<D>::value && !std::is_same_v<D, ref<game_object>>) {
    return D(static_cast<typename is_ref<D>::target*>(std::get<ref<component>>(a).get()));
  } else {
    return static_cast<const D&>(std::get<D>(a));
  }
}

void start_routine_from_message(component& self, routine r);

template <auto Method>
void invoke_thunk(component& c, const message_arg& a) {
  using traits = method_traits<decltype(Method)>;
  auto& self = static_cast<typename traits::cls&>(c);
  if constexpr (traits::arity == 0) {
    if constexpr (std::is_same_v<typename traits::ret, routine>)
      start_routine_from_message(c, (self.*Method)());
    else
      (self.*Method)();
  } else {
    using P = std::tuple_element_t<0, typename traits::args>;
    if constexpr (std::is_same_v<typename traits::ret, routine>)
      start_routine_from_message(c, (self.*Method)(convert_arg<P>(a)));
    else
      (self.*Method)(convert_arg<P>(a));
  }
}

template <typename T>
std::unique_ptr<component> create_instance() {
  return std::make_unique<T>();
}

template <typename T, typename Base>
type_info& declare_type(std::string_view name) {
  type_info& t = type_registry::instance().declare(name, &Base::static_type());
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) t.create = &create_instance<T>;
  if constexpr (std::is_base_of_v<behaviour, T>) {
    t.steps.start = !std::is_same_v<decltype(&T::on_start), void (behaviour::*)()>;
    t.steps.update = !std::is_same_v<decltype(&T::on_update), void (behaviour::*)()>;
    t.steps.fixed_update = !std::is_same_v<decltype(&T::on_fixed_update), void (behaviour::*)()>;
    t.steps.late_update = !std::is_same_v<decltype(&T::on_late_update), void (behaviour::*)()>;
  }
  return t;
}

}  // namespace detail

}  // namespace km

// Opens the body of every component type: its registry entry and its component_type() override.
#define KM_COMPONENT(Type, Base)                                                   \
 public:                                                                           \
  using base_type = Base;                                                          \
  static ::km::type_info& static_type() {                                          \
    static ::km::type_info& info = ::km::detail::declare_type<Type, Base>(#Type);  \
    return info;                                                                   \
  }                                                                                \
  const ::km::type_info& component_type() const override { return static_type(); } \
                                                                                   \
 private:

// Registration (type_builder) comes with every component header, so a type and its table read
// from one include.
#include "platform/core/registration.h"
