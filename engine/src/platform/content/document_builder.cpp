/*
 * Turns a parsed scene or template document into scene objects, a few nodes at a time. begin
 * checks the head and puts the root nodes on queue_, which step uses as a stack: each node taken
 * off is built, its id recorded and its children pushed. References in fields may name objects not
 * built yet, so they wait in fixups_ until finish resolves them through ids_. Faults go to a
 * shared error list with the place held in path_, and many of them do not stop the work, so one
 * pass can report several.
 */
#include "platform/content/document_builder.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/content/content_system.h"
#include "platform/core/log.h"

namespace km::content {

using json = nlohmann::json;

namespace {

// Takes exactly three numbers; one too large for float, such as 1e39, becomes infinity and fails
// the last test. On false, out may be partly written.
bool read_vec3(const json& v, vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!v[i].is_number()) return false;
    out[static_cast<int>(i)] = v[i].get<float>();
  }
  return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

const char* const plain_keys[] = {"id",       "name",     "tag",   "layer",      "active",
                                  "position", "rotation", "scale", "components", "children"};
const char* const instance_keys[] = {"template", "id",       "name",  "tag",        "layer",    "active",
                                     "position", "rotation", "scale", "components", "children", "overrides"};

}  // namespace

// The document is kept by reference, and queued work points into it. first_error_ notes the list's
// length now, so failed() counts only errors added later, by this builder or by the loads it
// starts.
document_builder::document_builder(content_system& cs, const json& document, std::string path, scene& target,
                                   error_list& errors)
    : cs_(cs),
      doc_(document),
      file_(cs.display_path(path)),
      target_(target),
      errors_(errors),
      first_error_(errors.size()) {}

// ---------------------------------------------------------------------------------------------
// Paths and errors

std::string document_builder::path_text() const {
  // Index parts join without a slash: objects, door, components, light, [2] gives
  // /objects/door/components/light[2]. The empty test matters because front() is undefined on an
  // empty string.
  std::string out;
  for (const auto& s : path_) {
    if (!s.empty() && s.front() == '[')
      out += s;
    else
      out += "/" + s;
  }
  return out;
}

void document_builder::error(std::string_view message) {
  errors_.push_back({file_, path_text(), std::string(message)});
}
// error() reads the place from path_, so callers enter a key before reporting it. Each enter needs
// its leave on early exits too, or later errors of the same node show the wrong place.
void document_builder::enter(std::string_view key) { path_.emplace_back(key); }
void document_builder::enter(std::size_t index) { path_.push_back(fmt::format("[{}]", index)); }
void document_builder::leave() {
  if (!path_.empty()) path_.pop_back();
}

// An id or name that is not text is passed over. With neither, the label is the index, such as
// [3].
std::string document_builder::node_label(const json& node, std::size_t index) {
  // Paths name objects by id, else by name, so a message points at what an author typed.
  if (node.is_object()) {
    if (auto it = node.find("id"); it != node.end() && it->is_string()) return it->get<std::string>();
    if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
  }
  return fmt::format("[{}]", index);
}

// ---------------------------------------------------------------------------------------------
// Queueing

std::size_t document_builder::count_nodes(const json& list) const {
  // A "children" that is not a list adds nothing, as queue_children reports it and queues nothing.
  if (!list.is_array()) return 0;
  std::size_t n = 0;
  for (const auto& node : list) {
    ++n;
    if (node.is_object())
      if (auto it = node.find("children"); it != node.end()) n += count_nodes(*it);
  }
  return n;
}

bool document_builder::begin(std::string_view expected_kind) {
  if (!doc_.is_object()) {
    error("a content document is a JSON object");
    return false;
  }
  auto kind = doc_.find("kestrelmoor");
  if (kind == doc_.end() || !kind->is_string() || *kind != expected_kind) {
    error(fmt::format("expected \"kestrelmoor\": \"{}\" at the top of the document", expected_kind));
    return false;
  }
  // Unknown entries are errors but do not stop the build, so begin can return true while failed()
  // is true as well.
  for (auto it = doc_.begin(); it != doc_.end(); ++it) {
    const bool known = it.key() == "kestrelmoor" || (expected_kind == "scene" && it.key() == "objects") ||
                       (expected_kind == "template" && it.key() == "object") || it.key() == "comment";
    if (!known) {
      enter(it.key());
      error("unknown entry of the document");
      leave();
    }
  }
  if (expected_kind == "template") {
    auto obj = doc_.find("object");
    if (obj == doc_.end() || !obj->is_object()) {
      error("a template needs \"object\": the root object");
      return false;
    }
    queue_.push_back({&*obj, nullptr, {"object"}});
    // The root plus everything below it: two children, one with a child of its own, give 1 + 3 =
    // 4.
    total_nodes_ = 1 + (obj->contains("children") ? count_nodes((*obj)["children"]) : 0);
    return true;
  }
  auto objs = doc_.find("objects");
  if (objs == doc_.end() || !objs->is_array()) {
    error("a scene needs \"objects\": a list of root objects");
    return false;
  }
  // Reverse onto the stack so objects are built, and created, in document order.
  for (std::size_t i = objs->size(); i-- > 0;)
    queue_.push_back({&(*objs)[i], nullptr, {"objects", node_label((*objs)[i], i)}});
  total_nodes_ = count_nodes(*objs);
  return true;
}

// The result goes by the queue and not by the counts: nodes below one that failed are in
// total_nodes_ but are never queued. A budget of 0 builds nothing.
bool document_builder::step(std::size_t budget) {
  for (std::size_t n = 0; n < budget && !queue_.empty(); ++n) {
    // Moved out first, because build_node pushes onto queue_ and may reallocate it.
    work w = std::move(queue_.back());
    queue_.pop_back();
    build_node(w);
    ++built_nodes_;
  }
  return queue_.empty();
}

// Runs once obj exists, so a parent is built before its children. They land on top of the stack,
// so a whole subtree is finished before the parent's next sibling starts.
void document_builder::queue_children(const json& node, game_object& obj) {
  auto it = node.find("children");
  if (it == node.end()) return;
  if (!it->is_array()) {
    enter("children");
    error("expected a list of objects");
    leave();
    return;
  }
  const auto base = path_;
  // Pushed last to first: of children a, b and c, a ends on top and is built first.
  for (std::size_t i = it->size(); i-- > 0;) {
    // Each child carries its full path, since it may be built in a later step, when path_ holds
    // another node's place.
    auto p = base;
    p.push_back("children");
    p.push_back(node_label((*it)[i], i));
    queue_.push_back({&(*it)[i], &obj, std::move(p)});
  }
}

// ---------------------------------------------------------------------------------------------
// Objects

void document_builder::build_node(const work& w) {
  path_ = w.path;
  const json& node = *w.node;
  if (!node.is_object()) {
    error("an object is a JSON object {\"name\": ..., \"components\": [...]}");
    return;
  }
  game_object* obj = node.contains("template") ? build_instance(node, w.parent) : build_plain(node, w.parent);
  // A null result drops the node: its id is not recorded, so references to it fail in finish, and
  // its children are not built.
  if (!obj) return;
  if (!w.parent) roots_.push_back(obj);
  register_id(node, *obj);
  queue_children(node, *obj);
}

void document_builder::register_id(const json& node, game_object& obj) {
  auto it = node.find("id");
  if (it == node.end()) return;
  // A slash is refused because resolve_target cuts a reference at its first slash, so an id
  // holding one could not be found.
  if (!it->is_string() || it->get_ref<const std::string&>().empty() ||
      it->get_ref<const std::string&>().find('/') != std::string::npos) {
    enter("id");
    error("an id is non-empty text without '/'");
    leave();
    return;
  }
  const std::string& id = it->get_ref<const std::string&>();
  // emplace does not replace, so the first object keeps a repeated id.
  if (!ids_.emplace(id, &obj).second) {
    enter("id");
    error(fmt::format("the id \"{}\" is used twice in this file", id));
    leave();
  }
}

game_object* document_builder::build_plain(const json& node, game_object* parent) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (std::find(std::begin(plain_keys), std::end(plain_keys), it.key()) == std::end(plain_keys)) {
      enter(it.key());
      error("unknown entry of an object");
      leave();
    }
  }
  game_object& obj = cs_.eng().create_object_inactive("GameObject", &target_);
  if (parent) engine::link_quietly(obj, *parent);
  // The default is set before apply_common, so an "active" entry can still replace it.
  engine::set_active_quietly(obj, true);
  apply_common(node, obj, false);
  if (auto it = node.find("components"); it != node.end()) {
    enter("components");
    apply_components(*it, obj);
    leave();
  }
  return &obj;
}

// Copies the template's prototype, then lays the node's own entries over it. Null means there was
// no prototype to copy.
game_object* document_builder::build_instance(const json& node, game_object* parent) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (std::find(std::begin(instance_keys), std::end(instance_keys), it.key()) == std::end(instance_keys)) {
      enter(it.key());
      error("unknown entry of a template instance");
      leave();
    }
  }
  enter("template");
  const json& t = node["template"];
  asset_ref<prefab> tpl;
  if (!t.is_string()) {
    error("expected the template's content path");
  } else {
    // The loader puts its own errors in errors_; the one added here shows which node asked for the
    // template.
    tpl = cs_.load_template(t.get<std::string>(), errors_);
    if (!tpl) error(fmt::format("the template \"{}\" could not be loaded", t.get<std::string>()));
  }
  leave();
  const game_object* proto = tpl ? tpl->prototype() : nullptr;
  if (!proto) return nullptr;
  game_object& obj = cs_.eng().instantiate(*proto, parent ? &parent->tf() : nullptr, nullptr, nullptr, &target_,
                                           /*activate=*/false);
  obj.set_name(proto->name());
  // An instance keeps the template's own placement unless the instance gives one.
  obj.tf().set_local_position(proto->tf().local_position());
  obj.tf().set_local_rotation(proto->tf().local_rotation());
  obj.tf().set_local_scale(proto->tf().local_scale());
  apply_common(node, obj, true);
  // Overrides run before the node's own components are attached and its children built, so they
  // reach only what the template brought.
  if (auto it = node.find("overrides"); it != node.end()) {
    enter("overrides");
    apply_overrides(*it, obj);
    leave();
  }
  if (auto it = node.find("components"); it != node.end()) {
    enter("components");
    apply_components(*it, obj);
    leave();
  }
  return &obj;
}

// Every entry is optional. A wrong value is reported and the object keeps what it had before.
void document_builder::apply_common(const json& node, game_object& obj, bool is_instance) {
  (void)is_instance;
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string())
      obj.set_name(it->get<std::string>());
    else {
      enter("name");
      error("expected text");
      leave();
    }
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string() && !it->get_ref<const std::string&>().empty())
      obj.set_tag(it->get<std::string>());
    else {
      enter("tag");
      error("expected a tag (non-empty text)");
      leave();
    }
  }
  if (auto it = node.find("layer"); it != node.end()) {
    enter("layer");
    // Stays -1 for a value that fits no branch, such as 2.5 or true, and so leads to the error
    // below.
    int layer = -1;
    // Compared before narrowing: a huge number would otherwise wrap onto a valid layer.
    if (it->is_number_unsigned()) {
      // 4294967301, for example, would typically become 5 if cast to int first. This branch must
      // precede the next, as is_number_integer is also true for unsigned values.
      if (it->get<std::uint64_t>() <= 31) layer = it->get<int>();
    } else if (it->is_number_integer()) {
      if (const auto n = it->get<std::int64_t>(); n >= 0 && n <= 31) layer = static_cast<int>(n);
    } else if (it->is_string()) {
      layer = layers::name_to_layer(it->get<std::string>());
    }
    if (layer < 0 || layer > 31)
      error("expected a layer number 0 to 31 or a layer name from project.json");
    else
      obj.set_layer(layer);
    leave();
  }
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean())
      engine::set_active_quietly(obj, it->get<bool>());
    else {
      enter("active");
      error("expected true or false");
      leave();
    }
  }
  // Shared by the three entries below. Leftovers of a failed read do no harm, since a successful
  // one sets all three numbers.
  vec3 v;
  if (auto it = node.find("position"); it != node.end()) {
    if (read_vec3(*it, v))
      obj.tf().set_local_position(v);
    else {
      enter("position");
      error("expected [x, y, z]");
      leave();
    }
  }
  if (auto it = node.find("rotation"); it != node.end()) {
    if (read_vec3(*it, v))
      obj.tf().set_local_euler_angles(v);
    else {
      enter("rotation");
      error("expected Euler degrees [x, y, z]");
      leave();
    }
  }
  if (auto it = node.find("scale"); it != node.end()) {
    if (read_vec3(*it, v))
      obj.tf().set_local_scale(v);
    else {
      enter("scale");
      error("expected [x, y, z]");
      leave();
    }
  }
}

// An entry without a known type that can be created is skipped, and the rest of the list is still
// processed.
void document_builder::apply_components(const json& list, game_object& obj) {
  if (!list.is_array()) {
    error("expected a list of components {\"type\": ..., \"fields\": {...}}");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& c = list[i];
    const bool named = c.is_object() && c.contains("type") && c["type"].is_string();
    enter(named ? c["type"].get<std::string>() : fmt::format("[{}]", i));
    if (!named) {
      error("a component needs \"type\"");
      leave();
      continue;
    }
    const std::string type_name = c["type"].get<std::string>();
    const type_info* t = type_registry::instance().find(type_name);
    if (!t) {
      error(fmt::format("unknown component type \"{}\"", type_name));
      leave();
      continue;
    }
    if (!t->create) {
      error(fmt::format("{} cannot be created from content (it is abstract)", type_name));
      leave();
      continue;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
        enter(it.key());
        error("unknown entry of a component (use type, enabled, fields)");
        leave();
      }
    }
    std::unique_ptr<component> made = t->create();
    component* comp = made.get();
    // Applied while the component is still unattached, so the object receives it with its enabled
    // flag and fields already set.
    if (auto e = c.find("enabled"); e != c.end()) {
      if (e->is_boolean())
        comp->set_enabled(e->get<bool>());
      else {
        enter("enabled");
        error("expected true or false");
        leave();
      }
    }
    // Fields before attaching: pointers into the component must stay where they are.
    if (auto f = c.find("fields"); f != c.end()) apply_fields(*f, *comp, false);
    obj.attach(std::move(made));
    leave();
  }
}

// Reads each field straight into the component's storage, with this builder as the context that
// takes paths, errors, references and asset loads. "fields" is entered only when its value is no
// object, so a field's place reads components/light/range.
void document_builder::apply_fields(const json& fields, component& c, bool is_override) {
  if (!fields.is_object()) {
    enter("fields");
    error("expected an object of field values");
    leave();
    return;
  }
  const type_info& t = c.component_type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    enter(it.key());
    const field_info* f = t.find_field(it.key());
    if (!f)
      error(fmt::format("{} has no field \"{}\"", t.name, it.key()));
    else if (f->internal)
      error(fmt::format("\"{}\" is a run-time field of {}; content cannot set it", it.key(), t.name));
    else if (!is_override)
      f->ops->read(it.value(), f->address(c), *this);
    else {
      // Fix-ups from an earlier override of this field may write into storage that the read below
      // frees. If the first override made fix-ups 4 and 5, both are marked replaced and the list
      // is emptied before the new read files its own.
      void* at = f->address(c);
      if (auto earlier = override_fixups_.find(at); earlier != override_fixups_.end()) {
        for (std::size_t i : earlier->second) fixups_[i].replaced = true;
        earlier->second.clear();
      }
      // While this is set, object_ref and component_ref file their fix-ups under this address. It
      // must be null again afterwards, or references of ordinary fields would be filed here too.
      overriding_field_ = at;
      f->ops->read(it.value(), at, *this);
      overriding_field_ = nullptr;
    }
    leave();
  }
}

// Entries apply in list order, so a later one wins where two set the same value.
void document_builder::apply_overrides(const json& list, game_object& root) {
  if (!list.is_array()) {
    error("expected a list of overrides {\"path\": ..., \"type\": ..., \"fields\": {...}}");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    enter(i);
    const json& o = list[i];
    if (!o.is_object()) {
      error("an override is an object");
      leave();
      continue;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (it.key() != "path" && it.key() != "type" && it.key() != "fields" && it.key() != "active") {
        enter(it.key());
        error("unknown entry of an override (use path, type, fields, active)");
        leave();
      }
    }
    std::string p = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
    // The path is looked up from the instance's root; when it is left out, the override acts on
    // the root itself.
    transform* at = p.empty() ? &root.tf() : root.tf().find(p);
    if (!at) {
      enter("path");
      error(fmt::format("the template has no object at \"{}\"", p));
      leave();
      leave();
      continue;
    }
    if (auto a = o.find("active"); a != o.end()) {
      if (a->is_boolean())
        engine::set_active_quietly(at->owner(), a->get<bool>());
      else {
        enter("active");
        error("expected true or false");
        leave();
      }
    }
    if (o.contains("fields")) {
      const std::string type_name = o.contains("type") && o["type"].is_string() ? o["type"].get<std::string>() : "";
      const type_info* t = type_registry::instance().find(type_name);
      // Null both for an unknown type and for an object that lacks the component; one message
      // serves both.
      component* c = t ? at->owner().get_component(*t) : nullptr;
      if (!c) {
        enter("type");
        error(type_name.empty() ? std::string("an override of fields needs \"type\"")
                                : fmt::format("\"{}\" has no {} to override", p, type_name));
        leave();
      } else {
        apply_fields(o["fields"], *c, true);
      }
    }
    leave();
  }
}

// ---------------------------------------------------------------------------------------------
// References

void document_builder::object_ref(const json& value, std::function<void(game_object*)> set) {
  // The target may come later in the document, so the setter is kept until finish. A null value
  // queues nothing, and set is not called.
  if (value.is_null()) return;
  // The current size is the index that the fix-up pushed next will get.
  if (overriding_field_) override_fixups_[overriding_field_].push_back(fixups_.size());
  fixups_.push_back({path_, value, nullptr, std::move(set), nullptr});
}

void document_builder::component_ref(const json& value, const type_info& type, std::function<void(component*)> set) {
  if (value.is_null()) return;
  if (overriding_field_) override_fixups_[overriding_field_].push_back(fixups_.size());
  // Only the address of type is kept, so it must stay valid until finish, where a non-null type
  // marks a component reference.
  fixups_.push_back({path_, value, &type, nullptr, std::move(set)});
}

game_object* document_builder::resolve_target(const json& value, std::string& why) {
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string() || value.size() != 1) {
    why = "expected a reference {\"ref\": \"id\"} or null";
    return nullptr;
  }
  const std::string r = value["ref"].get<std::string>();
  // "door/frame/hinge" gives the id "door" and the path "frame/hinge" below it. This is how
  // objects inside a template instance are reached, as ids_ holds only ids written in this
  // document.
  const auto slash = r.find('/');
  const std::string id = r.substr(0, slash);
  auto it = ids_.find(id);
  if (it == ids_.end()) {
    why = fmt::format("no object with id \"{}\"", id);
    return nullptr;
  }
  if (slash == std::string::npos) return it->second;
  transform* t = it->second->tf().find(r.substr(slash + 1));
  if (!t) {
    why = fmt::format("the object \"{}\" has no descendant \"{}\"", id, r.substr(slash + 1));
    return nullptr;
  }
  return &t->owner();
}

void document_builder::finish() {
  for (auto& f : fixups_) {
    // Puts back the place where the reference was read, so errors point at that field.
    path_ = f.path;
    std::string why;
    game_object* target = resolve_target(f.value, why);
    if (!target) {
      error(why);
      continue;
    }
    if (!f.type) {
      // A replaced fix-up is checked like the others, but its setter must not run.
      if (!f.replaced) f.set_object(target);
      continue;
    }
    component* c = target->get_component(*f.type);
    if (!c) {
      error(fmt::format("the object \"{}\" has no {}", target->name(), f.type->name));
      continue;
    }
    if (!f.replaced) f.set_component(c);
  }
  fixups_.clear();
  override_fixups_.clear();
  path_.clear();
  // The checks run only on a document without errors, as a failed one may lack objects or
  // references. They can add errors themselves, so failed() may turn true here.
  if (!failed()) {
    const std::string shown = cs_.display_path(file_);
    for (const auto& check : content_system::document_checks()) check(roots_, shown, errors_);
  }
}

std::shared_ptr<const asset> document_builder::load_asset(std::string_view path, std::string_view kind) {
  // The count shows whether the loader explained the failure itself, which picks the wording. A
  // null result comes with at least one error.
  const std::size_t before = errors_.size();
  auto a = cs_.load(path, kind, errors_);
  if (!a && errors_.size() == before)
    error(fmt::format("the {} \"{}\" could not be loaded", kind, path));
  else if (!a) {
    // Point the loader's own error at where the asset was named, too.
    error(fmt::format("the {} \"{}\" could not be loaded (see above)", kind, path));
  }
  return a;
}

}  // namespace km::content
