#include "platform/core/game_object.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"

namespace km {

struct game_object::dispatch_cache {
  struct receiver {
    component* target;
    const message_handler* handler;
    std::size_t index;  // in components_, to finish a walk the slow way
  };
  struct entry {
    std::uint64_t key = 0;  // message id | components_version_ << 32; 0 while empty
    std::uint64_t registry_version = 0;
    std::uint64_t fills = 0;  // tells a walk that a nested send refilled this entry under it
    std::vector<receiver> receivers;
  };
  // Direct-mapped by message id: a send is one compare and a walk over its receivers only.
  static constexpr std::size_t size = 4;
  entry entries[size];

  static std::uint64_t key_of(message_id name, std::uint32_t components_version) {
    return name.value() | (std::uint64_t{components_version} << 32);
  }
  // Out of line, so the send path stays small enough to run from registers.
  [[gnu::noinline]] static void fill(game_object& obj, entry& e, message_id name) {
    e.receivers.clear();
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
      component* c = obj.components_[i].get();
      if (c->destroying_) continue;
      if (const message_handler* h = c->attached_type_->handler(name)) e.receivers.push_back({c, h, i});
    }
    e.key = key_of(name, obj.components_version_);
    e.registry_version = type_info::registry_version();
    ++e.fills;
  }
  [[gnu::noinline]] static dispatch_cache& make(game_object& obj) {
    obj.dispatch_ = std::make_unique<dispatch_cache>();
    return *obj.dispatch_;
  }
};

game_object::game_object(std::string name) : name_(std::move(name)) {}

game_object::~game_object() = default;

void game_object::set_tag(std::string_view t) {
  if (tag_ == t) return;
  std::string old = tag_;
  tag_ = std::string(t);
  if (engine* e = service<engine>(); registered_ && e) e->mark_tag_changed(*this, old);
}

void game_object::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    log::error("layer {} of \"{}\" is outside 0 to 31; the layer was left at {}", layer, path(), layer_);
    return;
  }
  layer_ = layer;
}

void game_object::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  if (registered_ && service<engine>()) {
    eng().refresh_activation(*this);
  } else {
    update_active_in_hierarchy(parent() ? parent()->active_in_hierarchy_ : true);
  }
}

void game_object::update_active_in_hierarchy(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_;
  for (transform* c : transform_.children_) c->owner().update_active_in_hierarchy(active_in_hierarchy_);
}

game_object* game_object::parent() const { return transform_.parent_ ? transform_.parent_->owner_ : nullptr; }

component* game_object::add_component(const type_info& type) {
  if (!type.create) {
    log::error("cannot add a {} to \"{}\": the type is abstract or has no default constructor", type.name, path());
    return nullptr;
  }
  return attach(type.create());
}

component* game_object::attach(std::unique_ptr<component> c) {
  if (!c) return nullptr;
  if (c->owner_) {
    log::error("component {} already belongs to \"{}\"; a component belongs to one object", c->component_type().name,
               c->owner_->path());
    return nullptr;
  }
  if (destroy_pending_) {
    log::error("cannot add a {} to \"{}\": the object is being destroyed", c->component_type().name, path());
    return nullptr;
  }
  c->owner_ = this;
  static std::uint64_t next_serial = 1;
  c->serial_ = next_serial++;
  c->attached_type_ = &c->component_type();
  component* raw = c.get();
  components_.push_back(std::move(c));
  ++components_version_;
  if (engine* e = service<engine>(); registered_ && e) e->on_component_added(*raw);
  return raw;
}

component* game_object::get_component(const type_info& type) const {
  for (const auto& c : components_)
    if (!c->destroying_ && c->component_type().is_a(type)) return c.get();
  return nullptr;
}

component* game_object::get_component_in_children(const type_info& type, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (component* c = get_component(type)) return c;
  for (transform* child : transform_.children_) {
    if (component* c = child->owner().get_component_in_children(type, include_inactive)) return c;
  }
  return nullptr;
}

void game_object::collect_in_children(const type_info& type, bool include_inactive,
                                      std::vector<component*>& out) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  for (const auto& c : components_)
    if (!c->destroying_ && c->component_type().is_a(type)) out.push_back(c.get());
  for (transform* child : transform_.children_) child->owner().collect_in_children(type, include_inactive, out);
}

component* game_object::get_component_in_parent(const type_info& type) const {
  for (const game_object* o = this; o; o = o->parent()) {
    if (component* c = o->get_component(type)) return c;
  }
  return nullptr;
}

bool game_object::deliver(message_id name, const message_arg& arg) {
  if (!active_in_hierarchy_) return false;
  dispatch_cache& cache = dispatch_ ? *dispatch_ : dispatch_cache::make(*this);
  dispatch_cache::entry& e = cache.entries[name.value() % dispatch_cache::size];
  const std::uint32_t version = components_version_;
  if (e.key != dispatch_cache::key_of(name, version) || e.registry_version != type_info::registry_version())
    dispatch_cache::fill(*this, e, name);
  // A component that starts being destroyed bumps components_version_, so every receiver
  // listed here is alive and not being destroyed.
  const std::uint64_t fills = e.fills;
  bool received = false;
  for (const auto *r = e.receivers.data(), *end = r + e.receivers.size(); r != end; ++r) {
    const message_handler& h = *r->handler;
    if (h.kind != param_kind::none && !argument_reaches(arg, h.kind, h.component_type)) continue;
    received = true;
    const std::size_t next = r->index + 1;
    h.invoke(*r->target, arg);
    // The handler added or removed a component here, or a nested send reused this entry: the
    // list is no longer the whole story, so walk the rest of the components directly.
    if (components_version_ != version || e.fills != fills) {
      deliver_from(next, name, arg);
      return true;
    }
  }
  return received;
}

bool game_object::deliver_from(std::size_t first, message_id name, const message_arg& arg) {
  bool received = false;
  // Index loop: a handler may add components to this object while we walk it.
  for (std::size_t i = first; i < components_.size(); ++i) {
    component* c = components_[i].get();
    if (c->destroying_) continue;
    const message_handler* h = c->attached_type_->handler(name);
    if (!h) continue;
    if (h->kind != param_kind::none && !argument_reaches(arg, h->kind, h->component_type)) continue;
    received = true;
    h->invoke(*c, arg);
  }
  return received;
}

namespace {
// Out of line: formatting the line would otherwise weigh on every send.
[[gnu::noinline]] void report_no_receiver(std::string_view name) {
  log::error("SendMessage {} has no receiver!", name);
}
void report_no_receiver(message_id name) { report_no_receiver(name.name()); }
}  // namespace

// Flattened: the send is the hot path, and a call into deliver() costs as much as its body.
[[gnu::flatten]] void game_object::send_message(message_id name, const message_arg& arg, send_options opts) {
  if (!deliver(name, arg) && opts == send_options::require_receiver) report_no_receiver(name);
}

[[gnu::flatten]] void game_object::send_message(std::string_view name, const message_arg& arg, send_options opts) {
  // A name that was never interned has no handler anywhere; no need to intern it now.
  const message_id id = message_id::find(name);
  if (!id.valid()) {
    if (opts == send_options::require_receiver) report_no_receiver(name);
    return;
  }
  send_message(id, arg, opts);
}

void game_object::send_message_upwards(message_id name, const message_arg& arg, send_options opts) {
  bool received = false;
  for (game_object* o = this; o; o = o->parent()) received = o->deliver(name, arg) || received;
  if (!received && opts == send_options::require_receiver) report_no_receiver(name);
}

void game_object::broadcast_message(message_id name, const message_arg& arg, send_options opts) {
  // Collect first: a handler may reparent or create children while we walk.
  std::vector<ref<game_object>> targets;
  std::vector<game_object*> stack{this};
  while (!stack.empty()) {
    game_object* o = stack.back();
    stack.pop_back();
    if (!o->active_in_hierarchy_) continue;
    targets.emplace_back(o);
    const auto& kids = o->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->owner());
  }
  bool received = false;
  for (auto& t : targets) {
    if (game_object* o = t.get()) received = o->deliver(name, arg) || received;
  }
  if (!received && opts == send_options::require_receiver) report_no_receiver(name);
}

std::string game_object::describe() const { return fmt::format("\"{}\"", path()); }

std::string game_object::path() const {
  if (const game_object* p = parent()) return p->path() + "/" + name_;
  return name_;
}

}  // namespace km
