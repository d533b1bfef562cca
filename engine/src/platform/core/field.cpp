/*
 * Converts JSON values to typed fields and back, one read and one write function per kind of
 * value. A reader checks the JSON type and range first, reports a mismatch through the context and
 * returns false. Readers of composite values call the simpler ones for their parts and bracket
 * each nested value with enter and leave, which must stay balanced on every return path. Event
 * lists take two passes, because object references are handed to the context as callbacks that
 * write into storage which must already be in its final place.
 */
#include "platform/core/field.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/field_types.h"

namespace km::detail {

using json = nlohmann::json;

namespace {
std::string kind_of(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "true/false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "a whole number";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "an unknown value";
  }
}

// Returns nothing, so callers write "return wrong(...), false" to report and fail in one
// statement.
void wrong(field_read_context& ctx, std::string_view want, const json& v) {
  ctx.error(fmt::format("expected {}, found {}", want, kind_of(v)));
}
}  // namespace

bool read_bool(const json& v, bool& out, field_read_context& ctx) {
  if (!v.is_boolean()) return wrong(ctx, "true or false", v), false;
  out = v.get<bool>();
  return true;
}

// Accepts whole numbers in either JSON integer form and also reals without a fraction. On failure
// out keeps its old value, so a default set beforehand survives.
bool read_int(const json& v, int& out, field_read_context& ctx) {
  // Read as signed, a number above the signed 64-bit range would wrap into a small one.
  if (v.is_number_unsigned() &&
      v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
    ctx.error(fmt::format("{} does not fit a 32-bit integer", v.get<unsigned long long>()));
    return false;
  }
  // True for unsigned numbers as well; those above the int maximum have already been refused, so
  // the signed read below is exact.
  if (v.is_number_integer()) {
    const auto i = v.get<long long>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
      ctx.error(fmt::format("{} does not fit a 32-bit integer", i));
      return false;
    }
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Tools that write every number as a real still mean whole numbers here.
    if (std::floor(d) == d && std::fabs(d) < 2.1e9) {
      // The 2.1e9 bound lies below the int maximum of 2147483647, so this cast cannot overflow.
      // 3.0 becomes 3, while 2.5 and 3e9 end in the error below.
      out = static_cast<int>(d);
      return true;
    }
    ctx.error(fmt::format("expected a whole number, found {}", d));
    return false;
  }
  return wrong(ctx, "a whole number", v), false;
}

bool read_float(const json& v, float& out, field_read_context& ctx) {
  if (!v.is_number()) return wrong(ctx, "a number", v), false;
  const double d = v.get<double>();
  // The range is tested while the value is still a double, since converting one beyond the float
  // range is undefined. 1e39 is refused here, although it is a valid double.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ctx.error(fmt::format("{} is not a finite 32-bit number", d));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool read_text(const json& v, std::string& out, field_read_context& ctx) {
  if (!v.is_string()) return wrong(ctx, "text", v), false;
  out = v.get<std::string>();
  return true;
}

// Takes a name from the table or a plain integer. The integer is not looked up in the table, which
// lets values that write_enum stored as numbers be read again.
bool read_enum(const json& v, int& out, const enum_table& table, field_read_context& ctx) {
  if (v.is_string()) {
    const auto& name = v.get_ref<const std::string&>();
    for (const auto& [n, value] : table.values) {
      if (n == name) {
        out = value;
        return true;
      }
    }
    // Reached only when no name matched exactly, case included; the message then lists the
    // accepted names.
    std::string names;
    for (const auto& [n, value] : table.values) names += (names.empty() ? "" : ", ") + n;
    ctx.error(fmt::format("\"{}\" is not a {} (one of: {})", name, table.type_name.empty() ? "value" : table.type_name,
                          names));
    return false;
  }
  if (v.is_number_integer()) return read_int(v, out, ctx);
  return wrong(ctx, "a name or a number", v), false;
}

// The caller's buffer must hold max_n floats. Entries beyond the given list keep what the caller
// put there, which is how optional trailing numbers get their defaults. After a bad element the
// earlier ones are already overwritten.
bool read_floats(const json& v, float* out, std::size_t min_n, std::size_t max_n, const char* what,
                 field_read_context& ctx) {
  if (!v.is_array() || v.size() < min_n || v.size() > max_n) {
    ctx.error(min_n == max_n ? fmt::format("expected {} as a list of {} numbers", what, min_n)
                             : fmt::format("expected {} as a list of {} to {} numbers", what, min_n, max_n));
    return false;
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    ctx.enter(i);
    const bool ok = read_float(v[i], out[i], ctx);
    // Leaves before the result is tested, so a failing element does not leave its index entered.
    ctx.leave();
    if (!ok) return false;
  }
  return true;
}

bool is_array(const json& v) { return v.is_array(); }
// For a value that is not a list this still gives a number (0 for null, 1 for a string), so
// is_array has to be asked first.
std::size_t array_size(const json& v) { return v.size(); }
const json& array_at(const json& v, std::size_t i) { return v[i]; }
void not_an_array(field_read_context& ctx, const std::string& what) { ctx.error("expected a list (" + what + ")"); }
void make_array(json& out) { out = json::array(); }
// Adds a null slot and returns it for the caller to fill. The reference holds only until the next
// append, which may move the elements.
json& append(json& array) {
  array.push_back(nullptr);
  return array.back();
}

// Null is accepted and means no asset: it clears the path instead of being an error.
bool read_asset_path(const json& v, std::string& out, field_read_context& ctx) {
  if (v.is_null()) {
    out.clear();
    return true;
  }
  if (!v.is_string()) return wrong(ctx, "a content path", v), false;
  out = v.get<std::string>();
  return true;
}

void write_bool(bool b, json& out) { out = b; }
void write_int(int i, json& out) { out = i; }
// Widened to double, so 0.1f appears in the file as 0.10000000149011612; read_float narrows it
// back to the very same float.
void write_float(float f, json& out) { out = f; }
void write_text(const std::string& s, json& out) { out = s; }
// If two names share a value, the first in the table is written. A value without a name goes out
// as a number, so nothing is lost.
void write_enum(int v, const enum_table& table, json& out) {
  for (const auto& [n, value] : table.values) {
    if (value == v) {
      out = n;
      return;
    }
  }
  out = v;
}
void write_floats(const float* v, std::size_t n, json& out) {
  out = json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(v[i]);
}
void write_null(json& out) { out = nullptr; }

namespace {
bool read_tangent(const json& v, float& out, field_read_context& ctx) {
  // JSON has no infinite numbers, so the two infinities travel as text. Any other text falls
  // through to the error at the end.
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "inf") return out = std::numeric_limits<float>::infinity(), true;
    if (s == "-inf") return out = -std::numeric_limits<float>::infinity(), true;
  }
  if (v.is_number()) return read_float(v, out, ctx);
  return wrong(ctx, "a tangent (a number, \"inf\" or \"-inf\")", v), false;
}

bool read_wrap(const json& v, wrap_mode& out, field_read_context& ctx) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "clamp") return out = wrap_mode::clamp, true;
    if (s == "loop") return out = wrap_mode::loop, true;
    if (s == "ping_pong") return out = wrap_mode::ping_pong, true;
  }
  ctx.error("expected a wrap mode: \"clamp\", \"loop\" or \"ping_pong\"");
  return false;
}

const char* wrap_name(wrap_mode m) {
  switch (m) {
    case wrap_mode::clamp:
      return "clamp";
    case wrap_mode::loop:
      return "loop";
    case wrap_mode::ping_pong:
      return "ping_pong";
  }
  // Reached only by a value outside the enumerators, which is then written as clamp, the same mode
  // read_curve assumes when none is given.
  return "clamp";
}

json write_tangent(float t) {
  if (std::isinf(t)) return t > 0 ? json("inf") : json("-inf");
  return t;
}
}  // namespace

// Accepts a bare list of keys, or an object with "keys" and optional "pre" and "post". A bare list
// gets clamp on both sides. The curve is changed only after everything has been read, so a failure
// leaves it as it was.
bool read_curve(const json& v, animation_curve& out, field_read_context& ctx) {
  const json* keys = &v;
  wrap_mode pre = wrap_mode::clamp, post = wrap_mode::clamp;
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() != "keys" && it.key() != "pre" && it.key() != "post") {
        ctx.enter(it.key());
        ctx.error("unknown curve entry (use keys, pre, post)");
        ctx.leave();
        return false;
      }
    }
    // Must come before the lookup below: indexing a const object with a missing key is undefined
    // in this library.
    if (!v.contains("keys")) {
      ctx.error("a curve needs \"keys\"");
      return false;
    }
    keys = &v["keys"];
    bool ok = true;
    if (v.contains("pre")) {
      ctx.enter("pre");
      // The read stands left of && so that it runs even after a failure; with ok first, a bad
      // "pre" would hide a bad "post".
      ok = read_wrap(v["pre"], pre, ctx) && ok;
      ctx.leave();
    }
    if (v.contains("post")) {
      ctx.enter("post");
      ok = read_wrap(v["post"], post, ctx) && ok;
      ctx.leave();
    }
    if (!ok) return false;
    // Stays entered during the whole key loop and is left after it, under the same is_object test.
    ctx.enter("keys");
  }
  bool ok = true;
  std::vector<keyframe> frames;
  if (!keys->is_array()) {
    ctx.error("expected a list of keys [time, value, in_tangent, out_tangent]");
    ok = false;
  } else {
    for (std::size_t i = 0; i < keys->size() && ok; ++i) {
      ctx.enter(i);
      const json& k = (*keys)[i];
      keyframe f;
      if (!k.is_array() || k.size() < 2 || k.size() > 4) {
        ctx.error("expected a key [time, value] or [time, value, in_tangent, out_tangent]");
        ok = false;
      } else {
        // Reads stop at the first bad part. A key such as [0.5, 2] sets time and value only, and
        // both tangents keep the defaults of keyframe.
        ok = read_float(k[0], f.time, ctx) && read_float(k[1], f.value, ctx) &&
             (k.size() < 3 || read_tangent(k[2], f.in_tangent, ctx)) &&
             (k.size() < 4 || read_tangent(k[3], f.out_tangent, ctx));
      }
      frames.push_back(f);
      ctx.leave();
    }
  }
  if (v.is_object()) ctx.leave();
  if (!ok) return false;
  out.set_keys(std::move(frames));
  out.set_pre_wrap(pre);
  out.set_post_wrap(post);
  return true;
}

void write_curve(const animation_curve& c, json& out) {
  json keys = json::array();
  for (const auto& k : c.keys())
    keys.push_back(json::array({k.time, k.value, write_tangent(k.in_tangent), write_tangent(k.out_tangent)}));
  out = json{{"keys", keys}, {"pre", wrap_name(c.pre_wrap())}, {"post", wrap_name(c.post_wrap())}};
}

bool read_color(const json& v, color& out, field_read_context& ctx) {
  if (v.is_string()) {
    if (auto c = from_html(v.get<std::string>())) {
      out = *c;
      return true;
    }
    ctx.error(fmt::format("\"{}\" is not a colour (#RRGGBB or #RRGGBBAA)", v.get<std::string>()));
    return false;
  }
  // Alpha starts at 1, so a list of three such as [1, 0.5, 0] gives an opaque colour.
  float f[4] = {0, 0, 0, 1};
  if (!read_floats(v, f, 3, 4, "a colour [r, g, b(, a)]", ctx)) return false;
  out = color{f[0], f[1], f[2], f[3]};
  return true;
}

// Goes through the list twice: first methods and plain arguments, then object references. A bad
// entry does not stop the loop, so one run reports the errors of all entries.
bool read_events(const json& v, event_list& out, field_read_context& ctx) {
  if (!v.is_array()) return wrong(ctx, "a list of calls {target, method, arg}", v), false;
  // Sized up front, one slot per JSON entry, and bad entries keep their empty slot. Thus index i
  // means the same call in v, calls and stored.
  std::vector<event_call> calls(v.size());
  bool ok = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    ctx.enter(i);
    const json& c = v[i];
    if (!c.is_object() || !c.contains("method") || !c["method"].is_string()) {
      ctx.error("a call needs \"method\" (text) and \"target\" ({\"ref\": id})");
      ok = false;
      ctx.leave();
      continue;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() != "target" && it.key() != "method" && it.key() != "arg") {
        ctx.enter(it.key());
        ctx.error("unknown entry of a call (use target, method, arg)");
        ctx.leave();
        ok = false;
      }
    }
    calls[i].method = c["method"].get<std::string>();
    if (c.contains("arg")) {
      ctx.enter("arg");
      const json& a = c["arg"];
      if (a.is_boolean())
        calls[i].argument = a.get<bool>();
      else if (a.is_number_integer()) {
        // Integers are tested before reals, so 2 becomes an int argument and 2.0 a float one.
        int n = 0;
        ok = read_int(a, n, ctx) && ok;
        calls[i].argument = n;
      } else if (a.is_number_float()) {
        float f = 0;
        ok = read_float(a, f, ctx) && ok;
        calls[i].argument = f;
      } else if (a.is_string())
        calls[i].argument = a.get<std::string>();
      else if (a.is_array()) {
        float f[3];
        ok = read_floats(a, f, 3, 3, "a point [x, y, z]", ctx) && ok;
        calls[i].argument = vec3(f[0], f[1], f[2]);
      } else if (a.is_object() && a.contains("ref")) {
        // Only fixes the argument's type as an empty reference; the second pass supplies the
        // object.
        calls[i].argument = ref<game_object>();
      } else if (!a.is_null()) {
        wrong(ctx, "true/false, a number, text, a point or {\"ref\": id}", a);
        ok = false;
      }
      ctx.leave();
    }
    ctx.leave();
  }
  // Runs even when an entry failed, so on a false result out no longer holds its earlier calls.
  out.set_persistent_calls(std::move(calls));
  // References last: the calls' storage no longer moves.
  auto& stored = out.persistent_calls();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const json& c = v[i];
    if (!c.is_object()) continue;
    ctx.enter(i);
    if (c.contains("target")) {
      ctx.enter("target");
      // The callback keeps this raw pointer, so the list must not be resized or replaced until the
      // context has run it.
      event_call* call = &stored[i];
      ctx.object_ref(c["target"], [call](game_object* t) { call->target = ref<game_object>(t); });
      ctx.leave();
    }
    if (c.contains("arg") && c["arg"].is_object() && c["arg"].contains("ref")) {
      ctx.enter("arg");
      event_call* call = &stored[i];
      ctx.object_ref(c["arg"], [call](game_object* t) { call->argument = ref<game_object>(t); });
      ctx.leave();
    }
    ctx.leave();
  }
  return ok;
}

void write_events(const event_list& e, json& out, field_write_context& ctx) {
  out = json::array();
  for (const auto& c : e.persistent_calls()) {
    json target;
    ctx.object(c.target.get(), target);
    json j{{"target", target}, {"method", c.method}};
    struct visitor {
      // Held by reference because the two reference cases need the context to write their object
      // or component.
      field_write_context& ctx;
      json operator()(std::monostate) const { return nullptr; }
      json operator()(bool b) const { return b; }
      json operator()(int i) const { return i; }
      json operator()(float f) const { return f; }
      json operator()(const std::string& s) const { return s; }
      json operator()(const vec3& p) const { return json::array({p.x, p.y, p.z}); }
      json operator()(const ref<game_object>& o) const {
        json j;
        ctx.object(o.get(), j);
        return j;
      }
      json operator()(const ref<component>& c) const {
        json j;
        ctx.comp(c.get(), j);
        return j;
      }
      json operator()(const ray_hit&) const { return "ray hit"; }
    };
    // A call without an argument yields null here and gets no "arg" entry at all.
    json arg = std::visit(visitor{ctx}, c.argument);
    if (!arg.is_null()) j["arg"] = arg;
    out.push_back(j);
  }
  if (e.listener_count() > 0) out.push_back(json{{"listeners", e.listener_count()}});
}

}  // namespace km::detail
