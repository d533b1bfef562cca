/*
 * Turns a component's field into JSON or one line of text, and puts an edited value back through
 * the field's own `read` operation. Text edits are first turned into JSON and then join the same
 * path as JSON edits. While a reader runs, edit_context tracks the place inside the value,
 * resolves paths against the running engine and keeps the first error. set_field takes a snapshot
 * beforehand, so that a refused edit can be undone by reading the snapshot back.
 */
#include "platform/overlay/field_edit.h"

#include <fmt/format.h>

#include "platform/content/content_system.h"
#include "platform/content/inspect.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/service.h"

namespace km::overlay {

namespace {

using json = nlohmann::json;

// References come back as the dumps write them: an object's path, a component as
// "path:Type" (or just the path, meaning the first component of the field's type there).
class dump_context final : public field_write_context {
 public:
  void object(const game_object* o, json& out) override { out = o ? json(o->path()) : json(nullptr); }
  void comp(const component* c, json& out) override {
    out = c ? json(c->owner().path() + ":" + c->component_type().name) : json(nullptr);
  }
};

// Serves one read: the place, its marks and the first error build up and are not reset, which is
// why set_field makes a fresh one for the restore.
class edit_context final : public field_read_context {
 public:
  void error(std::string_view message) override {
    // Later errors are dropped, since the first is closest to the cause and the following ones may
    // only result from it.
    if (!first_error_.empty()) return;
    first_error_ = where_.empty() ? std::string(message) : where_ + ": " + std::string(message);
  }
  void enter(std::string_view key) override {
    // The length before the step is what leave() cuts back to. Entering "points" and then index 2
    // stores 0 and 7 and gives "/points[2]"; one leave() returns to "/points".
    marks_.push_back(where_.size());
    where_ += "/" + std::string(key);
  }
  void enter(std::size_t index) override {
    marks_.push_back(where_.size());
    where_ += fmt::format("[{}]", index);
  }
  void leave() override {
    if (marks_.empty()) return;
    where_.resize(marks_.back());
    marks_.pop_back();
  }
  // `set` is called before this returns. Null and an empty path both clear the reference; on an
  // error `set` is not called at all.
  void object_ref(const json& value, std::function<void(game_object*)> set) override {
    if (value.is_null()) return set(nullptr);
    std::string path;
    if (!path_of(value, path)) return;
    if (path.empty()) return set(nullptr);
    std::string why;
    game_object* o = find(path, why);
    if (!o) return error(why);
    set(o);
  }
  void component_ref(const json& value, const type_info& type, std::function<void(component*)> set) override {
    if (value.is_null()) return set(nullptr);
    std::string path;
    if (!path_of(value, path)) return;
    if (path.empty()) return set(nullptr);
    // "path:Type" names the component; a bare path means the first one of the field's type.
    const type_info* wanted = &type;
    // The last colon splits off a type only if no slash follows it. "Root/Child:Camera" splits at
    // 10 into "Root/Child" and "Camera", while in "a:b/c" the colon belongs to an object's name.
    if (const auto colon = path.rfind(':'); colon != std::string::npos && path.find('/', colon) == std::string::npos) {
      const std::string type_name = path.substr(colon + 1);
      const type_info* named = type_registry::instance().find(type_name);
      if (!named) return error(fmt::format("no component type \"{}\"", type_name));
      // A named type may be narrower than the field's type but not unrelated to it, so `set` gets
      // a component that fits the field.
      if (!named->is_a(type)) return error(fmt::format("a {} is not a {}", type_name, type.name));
      wanted = named;
      path.resize(colon);
    }
    std::string why;
    game_object* o = find(path, why);
    if (!o) return error(why);
    component* c = o->get_component(*wanted);
    if (!c) return error(fmt::format("\"{}\" has no {}", path, wanted->name));
    set(c);
  }
  // A null result comes with a recorded error, so set_field refuses the edit even if the reader
  // carries on and returns true.
  std::shared_ptr<const asset> load_asset(std::string_view path, std::string_view kind) override {
    content::content_system* cs = km::service<content::content_system>();
    if (!cs) {
      error(fmt::format("the {} \"{}\" cannot be loaded: no content folder is open", kind, path));
      return nullptr;
    }
    content::error_list errors;
    auto a = cs->load(path, kind, errors);
    if (!a)
      error(errors.empty() ? fmt::format("the {} \"{}\" could not be loaded", kind, path) : errors.front().text());
    return a;
  }

  const std::string& first_error() const { return first_error_; }

 private:
  // False means the error is already recorded, so callers just return.
  bool path_of(const json& value, std::string& path) {
    if (value.is_string()) {
      path = value.get<std::string>();
      return true;
    }
    // The content form {"ref": "path"} is taken too, with a path in place of an id.
    if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
      path = value["ref"].get<std::string>();
      return true;
    }
    error("expected an object path (\"Root/Child\"), or null for none");
    return false;
  }
  game_object* find(const std::string& path, std::string& why) {
    if (!service<engine>()) {
      why = "no engine is running";
      return nullptr;
    }
    return content::find_by_path(eng(), path, &why);
  }

  std::string where_;
  std::vector<std::size_t> marks_;
  std::string first_error_;
};

std::string describe_field(const component& c, const field_info& f) {
  return fmt::format("{}:{}.{}", c.owner().path(), c.component_type().name, f.name);
}

}  // namespace

json field_value(const component& c, const field_info& f) {
  dump_context ctx;
  json v;
  // The const_cast is there because address() is called with a mutable component elsewhere; here
  // the field is only the source and `v` receives the value.
  f.ops->write(f.address(const_cast<component&>(c)), v, ctx);
  return v;
}

bool set_field(component& c, const field_info& f, const json& value, std::string& error) {
  const json before = field_value(c, f);
  edit_context ctx;
  const bool read = f.ops->read(value, f.address(c), ctx);
  // Both checks are needed: the context's error() returns nothing, so a reader can report a bad
  // reference and still return true.
  if (read && ctx.first_error().empty()) return true;
  error = fmt::format("{}: {}", describe_field(c, f),
                      ctx.first_error().empty() ? std::string("the value was refused") : ctx.first_error());
  // A reader may have filled part of a list before it stopped: put the old value back.
  edit_context restore;
  // The restore has its own context, so its messages do not mix with the error already composed
  // for the caller.
  f.ops->read(before, f.address(c), restore);
  return false;
}

bool set_field(component& c, std::string_view field_name, const json& value, std::string& error) {
  const field_info* f = c.component_type().find_field(field_name);
  if (!f) {
    std::string names;
    // Listing the known names lets a mistyped one be corrected from the message alone.
    c.component_type().for_each_field([&](const field_info& fi) { names += (names.empty() ? "" : ", ") + fi.name; });
    error = fmt::format("{}:{} has no field \"{}\" (it has: {})", c.owner().path(), c.component_type().name, field_name,
                        names.empty() ? "none" : names);
    return false;
  }
  return set_field(c, *f, value, error);
}

std::string field_text(const component& c, const field_info& f) {
  const json v = field_value(c, f);
  if (v.is_string()) return v.get<std::string>();
  // An empty reference shows as an empty box instead of the word null; set_field_text turns empty
  // text back into null for object and component references.
  if (v.is_null() && (f.ops->kind == field_kind::object_ref || f.ops->kind == field_kind::component_ref ||
                      f.ops->kind == field_kind::asset_ref))
    return {};
  return v.dump();
}

bool set_field_text(component& c, const field_info& f, std::string_view text, std::string& error) {
  switch (f.ops->kind) {
    case field_kind::text:
    case field_kind::enumeration:
    case field_kind::asset_ref:
      // Wrapped as a JSON string without parsing, so the user types no quotes, and a text field
      // given 12 receives "12", not a number.
      return set_field(c, f, json(std::string(text)), error);
    case field_kind::object_ref:
    case field_kind::component_ref:
      return set_field(c, f, text.empty() ? json(nullptr) : json(std::string(text)), error);
    default:
      break;
  }
  // With exceptions turned off, malformed input such as "[1, 2" comes back as a discarded value,
  // and the field is not touched.
  json v = json::parse(text, nullptr, false);
  if (v.is_discarded()) {
    error = fmt::format("{}: \"{}\" is not a JSON value", describe_field(c, f), text);
    return false;
  }
  return set_field(c, f, v, error);
}

}  // namespace km::overlay
