// Field traits for the engine's value types: vectors, rotations, colours, rectangles, curves,
// object and component references and event lists.
#pragma once

#include <variant>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/field.h"
#include "platform/core/game_object.h"
#include "platform/math/math.h"

namespace km {

namespace detail {
// field.h only forward declares the JSON type, so the inline traits below never look inside a
// value themselves and leave that to these functions or the shared ones in field.h.
bool read_curve(const nlohmann::json& v, animation_curve& out, field_read_context& ctx);
void write_curve(const animation_curve& c, nlohmann::json& out);
bool read_color(const nlohmann::json& v, color& out, field_read_context& ctx);
bool read_events(const nlohmann::json& v, event_list& out, field_read_context& ctx);
void write_events(const event_list& e, nlohmann::json& out, field_write_context& ctx);
}  // namespace detail

// Inheriting plain_field sets has_refs to false, so field_ops_for stores a null remap and cloning
// needs no second pass over these fields.
template <typename V, field_kind K, std::size_t N>
struct vector_field : plain_field<V> {
  static constexpr field_kind kind = K;
  static bool read(const nlohmann::json& v, V& o, field_read_context& c) {
    float f[N];
    // Minimum and maximum are both N, so a vec3 accepts exactly three numbers. The values land in
    // a local array first, which leaves the field as it was when the read fails. The string from
    // describe() lives only until this call returns, so the reader must not keep the pointer.
    if (!detail::read_floats(v, f, N, N, describe().c_str(), c)) return false;
    for (std::size_t i = 0; i < N; ++i) o[static_cast<int>(i)] = f[i];
    return true;
  }
  static void write(const V& v, nlohmann::json& out, field_write_context&) {
    float f[N];
    for (std::size_t i = 0; i < N; ++i) f[i] = v[static_cast<int>(i)];
    detail::write_floats(f, N, out);
  }
  static std::string describe() { return "vec" + std::to_string(N); }
};
template <>
struct field_traits<glm::vec2> : vector_field<glm::vec2, field_kind::vector2, 2> {};
template <>
struct field_traits<glm::vec3> : vector_field<glm::vec3, field_kind::vector3, 3> {};
template <>
struct field_traits<glm::vec4> : vector_field<glm::vec4, field_kind::vector4, 4> {};

template <>
struct field_traits<quat> : plain_field<quat> {
  static constexpr field_kind kind = field_kind::rotation;
  // Content holds three Euler angles in degrees while the field holds a quaternion, so each read
  // and write converts between the two.
  static bool read(const nlohmann::json& v, quat& o, field_read_context& c) {
    float f[3];
    if (!detail::read_floats(v, f, 3, 3, "rotation (Euler degrees [x, y, z])", c)) return false;
    o = euler(f[0], f[1], f[2]);
    return true;
  }
  static void write(const quat& q, nlohmann::json& out, field_write_context&) {
    // Many Euler triples give the same orientation, so a dump may show other numbers than the
    // content did: 370 degrees about one axis turns an object just as 10 does.
    const vec3 e = euler_angles(q);
    const float f[3] = {e.x, e.y, e.z};
    detail::write_floats(f, 3, out);
  }
  static std::string describe() { return "rotation"; }
};

template <>
struct field_traits<color> : plain_field<color> {
  static constexpr field_kind kind = field_kind::colour;
  static bool read(const nlohmann::json& v, color& o, field_read_context& c) { return detail::read_color(v, o, c); }
  // Always writes four numbers, so a colour authored as "#RRGGBB" or without alpha comes out in
  // the [r, g, b, a] form.
  static void write(const color& col, nlohmann::json& out, field_write_context&) {
    const float f[4] = {col.r, col.g, col.b, col.a};
    detail::write_floats(f, 4, out);
  }
  static std::string describe() { return "color"; }
};

template <>
struct field_traits<rect> : plain_field<rect> {
  static constexpr field_kind kind = field_kind::rectangle;
  static bool read(const nlohmann::json& v, rect& o, field_read_context& c) {
    float f[4];
    if (!detail::read_floats(v, f, 4, 4, "rect [x, y, width, height]", c)) return false;
    // The last two numbers are a size, not a corner: [10, 20, 30, 40] starts at 10, 20 and is 30
    // wide and 40 high.
    o = rect{f[0], f[1], f[2], f[3]};
    return true;
  }
  static void write(const rect& r, nlohmann::json& out, field_write_context&) {
    const float f[4] = {r.x, r.y, r.width, r.height};
    detail::write_floats(f, 4, out);
  }
  static std::string describe() { return "rect"; }
};

template <>
struct field_traits<animation_curve> : plain_field<animation_curve> {
  static constexpr field_kind kind = field_kind::curve;
  static bool read(const nlohmann::json& v, animation_curve& o, field_read_context& c) {
    return detail::read_curve(v, o, c);
  }
  static void write(const animation_curve& a, nlohmann::json& out, field_write_context&) {
    detail::write_curve(a, out);
  }
  static std::string describe() { return "curve"; }
};

template <>
struct field_traits<ref<game_object>> {
  static constexpr field_kind kind = field_kind::object_ref;
  static constexpr bool has_refs = true;
  static bool read(const nlohmann::json& v, ref<game_object>& o, field_read_context& c) {
    // Cleared first, so an earlier target does not linger while the new one waits to be resolved.
    o.reset();
    // The callback keeps the address of the field and runs after the whole file is built, so the
    // field must not move or be destroyed before then. Returning true therefore means only that
    // the request was handed over, not that a target was found.
    c.object_ref(v, [&o](game_object* target) { o = ref<game_object>(target); });
    return true;
  }
  static void write(const ref<game_object>& r, nlohmann::json& out, field_write_context& c) { c.object(r.get(), out); }
  static void remap(ref<game_object>& r, field_remap& m) {
    // An empty reference is left alone. Objects outside the cloned hierarchy map to themselves, so
    // links to them survive cloning.
    if (game_object* o = r.get()) r = ref<game_object>(m.object(o));
  }
  static std::string describe() { return "object"; }
};

// Covers component itself as well as types derived from it; game_object references use the
// specialization above.
template <typename T>
struct field_traits<ref<T>, std::enable_if_t<std::is_base_of_v<component, T>>> {
  static constexpr field_kind kind = field_kind::component_ref;
  static constexpr bool has_refs = true;
  static bool read(const nlohmann::json& v, ref<T>& o, field_read_context& c) {
    o.reset();
    // The cast is unchecked: it relies on the context passing back either null or a component of
    // the type given here.
    c.component_ref(v, T::static_type(), [&o](component* target) { o = ref<T>(static_cast<T*>(target)); });
    return true;
  }
  static void write(const ref<T>& r, nlohmann::json& out, field_write_context& c) { c.comp(r.get(), out); }
  static void remap(ref<T>& r, field_remap& m) {
    // Also unchecked, so the map must return a component of the same type as the one it was given.
    if (T* t = r.get()) r = ref<T>(static_cast<T*>(m.comp(t)));
  }
  static std::string describe() { return T::static_type().name; }
};

// Copying an event_list carries over its persistent calls but no listeners, and the copied calls
// still name the source's objects until remap runs.
template <>
struct field_traits<event_list> {
  static constexpr field_kind kind = field_kind::event_list;
  static constexpr bool has_refs = true;
  static bool read(const nlohmann::json& v, event_list& o, field_read_context& c) {
    return detail::read_events(v, o, c);
  }
  static void write(const event_list& e, nlohmann::json& out, field_write_context& c) {
    detail::write_events(e, out, c);
  }
  static void remap(event_list& e, field_remap& m) {
    // Edits the calls in place through the non-const overload. Target and argument are mapped
    // separately, so a call may end up with a cloned target and an argument that still names an
    // object outside the hierarchy.
    for (auto& call : e.persistent_calls()) {
      if (game_object* t = call.target.get()) call.target = ref<game_object>(m.object(t));
      // An argument naming an object or component of the copied hierarchy is a reference too.
      if (auto* o = std::get_if<ref<game_object>>(&call.argument); o && o->get())
        *o = ref<game_object>(m.object(o->get()));
      else if (auto* c = std::get_if<ref<component>>(&call.argument); c && c->get())
        *c = ref<component>(m.comp(c->get()));
    }
  }
  static std::string describe() { return "events"; }
};

}  // namespace km
