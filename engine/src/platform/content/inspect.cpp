/*
 * Looks up live objects by a text path and writes components, objects and whole scenes as JSON.
 * dump_scene walks the roots of each scene that is not hidden, dump_object goes down the children,
 * and dump_component writes the fields through their type information. All of it works on the
 * engine's current state and keeps nothing between calls.
 */
#include "platform/content/inspect.h"

#include <fmt/format.h>

namespace km::content {

using json = nlohmann::json;

namespace {

// Writes a reference as the target's path, with ":" and the type name added for a component, and
// does not dump the target itself. Objects that refer to each other therefore cause no endless
// recursion.
class dump_context final : public field_write_context {
 public:
  void object(const game_object* o, json& out) override { out = o ? json(o->path()) : json(nullptr); }
  void comp(const component* c, json& out) override {
    out = c ? json(c->owner().path() + ":" + c->component_type().name) : json(nullptr);
  }
};

// An empty rest means start itself. why may be null, here and in find_by_path, when the caller
// wants no reason.
game_object* find_child_path(game_object* start, std::string_view rest, std::string* why) {
  if (rest.empty()) return start;
  transform* t = start->tf().find(rest);
  if (!t) {
    if (why) *why = fmt::format("\"{}\" has no descendant \"{}\"", start->path(), rest);
    return nullptr;
  }
  return &t->owner();
}

}  // namespace

// The part before the first slash picks a starting object, and the rest is walked down from it.
// "tag:player/arm/hand" starts at an object tagged "player" and looks for "arm/hand" below it.
// Without a known prefix, the first part is the name of a root object.
game_object* find_by_path(const engine& e, std::string_view path, std::string* why) {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  game_object* start = nullptr;
  if (first.starts_with("tag:")) {
    start = e.find_with_tag(first.substr(4));
    if (!start && why) *why = fmt::format("no active object tagged \"{}\"", first.substr(4));
  } else if (first.starts_with("component:")) {
    // 10 is the length of "component:", as 4 and 5 are those of "tag:" and "name:".
    const type_info* t = type_registry::instance().find(first.substr(10));
    if (!t) {
      if (why) *why = fmt::format("no component type \"{}\"", first.substr(10));
      return nullptr;
    }
    if (component* c = e.find_object_of_type(*t, true)) start = &c->owner();
    if (!start && why) *why = fmt::format("no object carries a {}", first.substr(10));
  } else if (first.starts_with("name:")) {
    start = e.find_by_name(first.substr(5));
    if (!start && why) *why = fmt::format("no object named \"{}\"", first.substr(5));
  } else {
    for (const auto& o : e.objects()) {
      // Children and objects hidden from lookups are passed over; if several roots share the name,
      // the first in the engine's list wins.
      if (o->parent() || o->name() != first || !o->visible_to_lookups()) continue;
      start = o.get();
      break;
    }
    if (!start && why) *why = fmt::format("no root object named \"{}\"", first);
  }
  if (!start) return nullptr;
  return find_child_path(start, rest, why);
}

json dump_component(const component& c) {
  dump_context ctx;
  json fields = json::object();
  json internal = json::object();
  // Internal fields, which content may not set, go in a group of their own, and that group is left
  // out when empty.
  c.component_type().for_each_field([&](const field_info& f) {
    json v;
    f.ops->write(f.address(const_cast<component&>(c)), v, ctx);
    (f.internal ? internal : fields)[f.name] = std::move(v);
  });
  json out{{"type", c.component_type().name}, {"enabled", c.enabled()}, {"fields", fields}};
  if (!internal.empty()) out["internal"] = internal;
  return out;
}

// No value means the type has no such field, while a JSON null can be the value of an empty
// reference. Internal fields can be read here too.
std::optional<json> read_field(const component& c, std::string_view field) {
  const field_info* f = c.component_type().find_field(field);
  if (!f) return std::nullopt;
  dump_context ctx;
  json v;
  f->ops->write(f->address(const_cast<component&>(c)), v, ctx);
  return v;
}

// Position, rotation and scale are local to the parent, with rotation as Euler angles; only
// world_position is in world space.
json dump_object(const game_object& o, bool with_children) {
  const auto& t = o.tf();
  const vec3 p = t.local_position(), r = t.local_euler_angles(), s = t.local_scale(), wp = t.position();
  json comps = json::array();
  for (const auto& c : o.components()) comps.push_back(dump_component(*c));
  json out{{"name", o.name()},
           {"path", o.path()},
           {"tag", o.tag()},
           {"layer", o.layer()},
           {"active_self", o.active_self()},
           {"active_in_hierarchy", o.active_in_hierarchy()},
           {"position", {p.x, p.y, p.z}},
           {"rotation", {r.x, r.y, r.z}},
           {"scale", {s.x, s.y, s.z}},
           {"world_position", {wp.x, wp.y, wp.z}},
           {"components", comps}};
  if (with_children) {
    json kids = json::array();
    // Passes true on, so asking for children gives the whole subtree.
    for (transform* c : t.children()) kids.push_back(dump_object(c->owner(), true));
    out["children"] = kids;
  }
  return out;
}

json dump_scene(const engine& e) {
  json scenes = json::array();
  for (const auto& s : e.scenes()) {
    if (s->hidden()) continue;
    json roots = json::array();
    for (game_object* r : e.root_objects(s.get())) roots.push_back(dump_object(*r, true));
    scenes.push_back(json{{"scene", s->name()}, {"persistent", s->persistent()}, {"objects", roots}});
  }
  return json{{"active_scene", e.active_scene().name()}, {"scenes", scenes}};
}

}  // namespace km::content
