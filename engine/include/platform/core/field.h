// Authored and internal fields of component types: how each C++ field type is read from
// content, written out for dumps, copied for clones and remapped when a cloned hierarchy's
// references must point at the copies.
//
// Content values (JSON):
//   bool true/false · int 3 · float 0.5 · text "hi" · enum "coins" or 0
//   vec2/vec3/vec4 [x, y(, z(, w))] · color [r, g, b(, a)] or "#RRGGBB(AA)"
//   rotation [x, y, z] Euler degrees · rect [x, y, width, height]
//   curve {"keys": [[time, value, in_tangent, out_tangent], ...], "pre": "clamp", "post": "loop"}
//     (a tangent may be "inf" or "-inf" for a step)
//   array [ ... ] of any of these · object {"ref": "id"} or null
//   component {"ref": "id"} (the first component of the field's type on that object)
//   asset/template "path/inside/content.json"
//   events [{"target": {"ref": "id"}, "method": "name", "arg": value}]
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"
#include "platform/core/handle.h"
#include "platform/core/message.h"

namespace km {

class game_object;
class component;
struct type_info;

enum class field_kind : std::uint8_t {
  boolean,
  integer,
  real,
  text,
  enumeration,
  vector2,
  vector3,
  vector4,
  colour,
  rotation,
  rectangle,
  curve,
  array,
  object_ref,
  component_ref,
  asset_ref,
  event_list
};

// Where a loader reads values from; it knows the file and the JSON path for error lines.
class field_read_context {
 public:
  virtual ~field_read_context() = default;
  virtual void error(std::string_view message) = 0;
  virtual void enter(std::string_view key) = 0;
  virtual void enter(std::size_t index) = 0;
  virtual void leave() = 0;
  // References are resolved once the whole file is built; `set` receives the target.
  virtual void object_ref(const nlohmann::json& value, std::function<void(game_object*)> set) = 0;
  virtual void component_ref(const nlohmann::json& value, const type_info& type,
                             std::function<void(component*)> set) = 0;
  virtual std::shared_ptr<const asset> load_asset(std::string_view path, std::string_view kind) = 0;
};

class field_write_context {
 public:
  virtual ~field_write_context() = default;
  virtual void object(const game_object* o, nlohmann::json& out) = 0;
  virtual void comp(const component* c, nlohmann::json& out) = 0;
};

// Maps objects and components of a source hierarchy to their clones (others to themselves).
class field_remap {
 public:
  virtual ~field_remap() = default;
  virtual game_object* object(game_object* o) = 0;
  virtual component* comp(component* c) = 0;
};

struct field_ops {
  field_kind kind;
  bool (*read)(const nlohmann::json& value, void* field, field_read_context& ctx);
  void (*write)(const void* field, nlohmann::json& out, field_write_context& ctx);
  void (*copy)(void* dst, const void* src);
  void (*remap)(void* field, field_remap& map);  // null when the value holds no references
  std::string (*describe)();                     // "int", "array of vec3", ...
};

struct field_info {
  std::string name;
  bool internal = false;  // run time only: content cannot set it; dumps show it
  const field_ops* ops = nullptr;
  void* (*address)(component& c) = nullptr;
};

// Names of an enum's values for content; register once per enum type.
struct enum_table {
  std::string type_name;
  std::vector<std::pair<std::string, int>> values;
};
template <typename E>
enum_table& enum_names() {
  static enum_table t;
  return t;
}
template <typename E>
void register_enum(std::string_view type_name, std::vector<std::pair<std::string, E>> values) {
  enum_table& t = enum_names<E>();
  t.type_name = std::string(type_name);
  t.values.clear();
  for (auto& [n, v] : values) t.values.emplace_back(n, static_cast<int>(v));
}

namespace detail {
// Shared readers, defined in field.cpp so the JSON library stays out of every header.
bool read_bool(const nlohmann::json& v, bool& out, field_read_context& ctx);
bool read_int(const nlohmann::json& v, int& out, field_read_context& ctx);
bool read_float(const nlohmann::json& v, float& out, field_read_context& ctx);
bool read_text(const nlohmann::json& v, std::string& out, field_read_context& ctx);
bool read_enum(const nlohmann::json& v, int& out, const enum_table& table, field_read_context& ctx);
bool read_floats(const nlohmann::json& v, float* out, std::size_t min_n, std::size_t max_n, const char* what,
                 field_read_context& ctx);
bool is_array(const nlohmann::json& v);
std::size_t array_size(const nlohmann::json& v);
const nlohmann::json& array_at(const nlohmann::json& v, std::size_t i);
void not_an_array(field_read_context& ctx, const std::string& what);
void make_array(nlohmann::json& out);
// Appends a null element to a list and returns it, for the element's writer to fill.
nlohmann::json& append(nlohmann::json& array);
bool read_asset_path(const nlohmann::json& v, std::string& out, field_read_context& ctx);

void write_bool(bool b, nlohmann::json& out);
void write_int(int i, nlohmann::json& out);
void write_float(float f, nlohmann::json& out);
void write_text(const std::string& s, nlohmann::json& out);
void write_enum(int v, const enum_table& table, nlohmann::json& out);
void write_floats(const float* v, std::size_t n, nlohmann::json& out);
void write_null(nlohmann::json& out);
}  // namespace detail

template <typename T, typename = void>
struct field_traits;  // a type without traits cannot be a field (compile error at registration)

template <typename T>
const field_ops& field_ops_for() {
  using tr = field_traits<T>;
  static const field_ops ops{
      tr::kind,
      [](const nlohmann::json& v, void* f, field_read_context& ctx) { return tr::read(v, *static_cast<T*>(f), ctx); },
      [](const void* f, nlohmann::json& out, field_write_context& ctx) {
        tr::write(*static_cast<const T*>(f), out, ctx);
      },
      [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); },
      tr::has_refs ? +[](void* f, field_remap& m) { tr::remap(*static_cast<T*>(f), m); } : nullptr,
      &tr::describe,
  };
  return ops;
}

// Fields without references inherit this.
template <typename T>
struct plain_field {
  static constexpr bool has_refs = false;
  static void remap(T&, field_remap&) {}
};

template <>
struct field_traits<bool> : plain_field<bool> {
  static constexpr field_kind kind = field_kind::boolean;
  static bool read(const nlohmann::json& v, bool& o, field_read_context& c) { return detail::read_bool(v, o, c); }
  static void write(const bool& b, nlohmann::json& out, field_write_context&) { detail::write_bool(b, out); }
  static std::string describe() { return "bool"; }
};
template <>
struct field_traits<int> : plain_field<int> {
  static constexpr field_kind kind = field_kind::integer;
  static bool read(const nlohmann::json& v, int& o, field_read_context& c) { return detail::read_int(v, o, c); }
  static void write(const int& i, nlohmann::json& out, field_write_context&) { detail::write_int(i, out); }
  static std::string describe() { return "int"; }
};
template <>
struct field_traits<float> : plain_field<float> {
  static constexpr field_kind kind = field_kind::real;
  static bool read(const nlohmann::json& v, float& o, field_read_context& c) { return detail::read_float(v, o, c); }
  static void write(const float& f, nlohmann::json& out, field_write_context&) { detail::write_float(f, out); }
  static std::string describe() { return "float"; }
};
template <>
struct field_traits<std::string> : plain_field<std::string> {
  static constexpr field_kind kind = field_kind::text;
  static bool read(const nlohmann::json& v, std::string& o, field_read_context& c) {
    return detail::read_text(v, o, c);
  }
  static void write(const std::string& s, nlohmann::json& out, field_write_context&) { detail::write_text(s, out); }
  static std::string describe() { return "text"; }
};
template <typename E>
struct field_traits<E, std::enable_if_t<std::is_enum_v<E>>> : plain_field<E> {
  static constexpr field_kind kind = field_kind::enumeration;
  static bool read(const nlohmann::json& v, E& o, field_read_context& c) {
    int i = 0;
    if (!detail::read_enum(v, i, enum_names<E>(), c)) return false;
    o = static_cast<E>(i);
    return true;
  }
  static void write(const E& e, nlohmann::json& out, field_write_context&) {
    detail::write_enum(static_cast<int>(e), enum_names<E>(), out);
  }
  static std::string describe() {
    const auto& n = enum_names<E>().type_name;
    return n.empty() ? std::string("enum") : n;
  }
};

template <typename T>
struct field_traits<std::vector<T>> {
  static constexpr field_kind kind = field_kind::array;
  static constexpr bool has_refs = field_traits<T>::has_refs;
  static bool read(const nlohmann::json& v, std::vector<T>& o, field_read_context& c) {
    if (!detail::is_array(v)) {
      detail::not_an_array(c, describe());
      return false;
    }
    const std::size_t n = detail::array_size(v);
    // Sized first: reference fix-ups keep pointers to the elements.
    o.assign(n, T{});
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
      c.enter(i);
      ok = field_traits<T>::read(detail::array_at(v, i), o[i], c) && ok;
      c.leave();
    }
    return ok;
  }
  static void write(const std::vector<T>& v, nlohmann::json& out, field_write_context& c) {
    detail::make_array(out);
    for (const auto& e : v) field_traits<T>::write(e, detail::append(out), c);
  }
  static void remap(std::vector<T>& v, field_remap& m) {
    for (auto& e : v) field_traits<T>::remap(e, m);
  }
  static std::string describe() { return "array of " + field_traits<T>::describe(); }
};

template <typename T>
struct field_traits<asset_ref<T>> : plain_field<asset_ref<T>> {
  static constexpr field_kind kind = field_kind::asset_ref;
  static bool read(const nlohmann::json& v, asset_ref<T>& o, field_read_context& c) {
    std::string path;
    if (!detail::read_asset_path(v, path, c)) return false;
    if (path.empty()) {
      o = asset_ref<T>();
      return true;
    }
    auto a = c.load_asset(path, T::asset_kind());
    if (!a) return false;  // the loader said why
    auto typed = std::dynamic_pointer_cast<const T>(a);
    if (!typed) {
      c.error("\"" + path + "\" is not a " + std::string(T::asset_kind()));
      return false;
    }
    o = asset_ref<T>(std::move(typed));
    return true;
  }
  static void write(const asset_ref<T>& a, nlohmann::json& out, field_write_context&) {
    if (a)
      detail::write_text(a.path(), out);
    else
      detail::write_null(out);
  }
  static std::string describe() { return std::string(T::asset_kind()); }
};

}  // namespace km
