/*
 * Implements the scene object: its tag, layer and activity, the components it owns, and the
 * delivery of messages to them. Objects form a tree through their transforms, and activity,
 * searches and messages all follow that tree. Once an object is registered, changes to its tag,
 * activity or components are also passed to the current engine; before that they only alter the
 * object's own state. Each way of sending a message ends in deliver, which handles a single
 * object.
 */
#include "platform/core/game_object.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km {

game_object::game_object(std::string name) : name_(std::move(name)) {}

game_object::~game_object() = default;

void game_object::set_tag(std::string_view t) {
  if (tag_ == t) return;
  // The engine is told the old tag too, so it is copied before being overwritten.
  std::string old = tag_;
  tag_ = std::string(t);
  if (registered_ && engine::has_current()) engine::current().mark_tag_changed(*this, old);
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
  if (registered_ && engine::has_current()) {
    engine::current().refresh_activation(*this);
  } else {
    // Without the engine the flags are recomputed here; a root counts as having an active parent.
    update_active_in_hierarchy(parent() ? parent()->active_in_hierarchy_ : true);
  }
}

// An object is active only if it and all its ancestors are switched on. Switching a parent off
// leaves each child's own flag alone, so a child that was on becomes active again with the parent.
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
    log::error("component {} already belongs to \"{}\"; a component belongs to one object", c->type().name,
               c->owner_->path());
    return nullptr;
  }
  if (destroy_pending_) {
    log::error("cannot add a {} to \"{}\": the object is being destroyed", c->type().name, path());
    return nullptr;
  }
  c->owner_ = this;
  // The move below empties c, so the plain pointer is taken first. The engine is told last, when
  // the component already has its owner and its place in the list.
  component* raw = c.get();
  components_.push_back(std::move(c));
  if (registered_ && engine::has_current()) engine::current().on_component_added(*raw);
  return raw;
}

// Returns the first match in the order of adding. Derived types match as well, and components
// being destroyed are passed over.
component* game_object::get_component(const type_info& type) const {
  for (const auto& c : components_)
    if (!c->destroying_ && c->type().is_a(type)) return c.get();
  return nullptr;
}

// Searches depth first: this object, then each child's whole subtree in turn. Stopping at an
// inactive object loses nothing, since its descendants are inactive too.
component* game_object::get_component_in_children(const type_info& type, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (component* c = get_component(type)) return c;
  for (transform* child : transform_.children_) {
    if (component* c = child->owner().get_component_in_children(type, include_inactive)) return c;
  }
  return nullptr;
}

// Appends in the same depth-first order and does not clear what the caller already has in the
// list.
void game_object::collect_in_children(const type_info& type, bool include_inactive,
                                      std::vector<component*>& out) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  for (const auto& c : components_)
    if (!c->destroying_ && c->type().is_a(type)) out.push_back(c.get());
  for (transform* child : transform_.children_) child->owner().collect_in_children(type, include_inactive, out);
}

// The search starts at this object itself and ignores whether the objects are active.
component* game_object::get_component_in_parent(const type_info& type) const {
  for (const game_object* o = this; o; o = o->parent()) {
    if (component* c = o->get_component(type)) return c;
  }
  return nullptr;
}

bool game_object::deliver(message_id name, const message_arg& arg) {
  if (!active_in_hierarchy_) return false;
  bool received = false;
  // Index loop: a handler may add components to this object while we walk it.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // The pointer stays good if a handler grows the list, because only the owning pointers move.
    // The size is read again on each pass, so a component added by a handler can get this same
    // message.
    component* c = components_[i].get();
    if (c->destroying_) continue;
    const message_handler* h = c->type().handler(name);
    if (!h) continue;
    // A handler that cannot take the argument does not count as a receiver, so a wrong argument
    // type can end in the "no receiver" error.
    if (h->kind != param_kind::none && !argument_reaches(arg, h->kind, h->component_type)) continue;
    received = true;
    h->invoke(*c, arg);
  }
  return received;
}

namespace {
void report_no_receiver(message_id name) { log::error("SendMessage {} has no receiver!", name.name()); }
}  // namespace

void game_object::send_message(message_id name, const message_arg& arg, send_options opts) {
  if (!deliver(name, arg) && opts == send_options::require_receiver) report_no_receiver(name);
}

void game_object::send_message(std::string_view name, const message_arg& arg, send_options opts) {
  // A name that was never interned has no handler anywhere; no need to intern it now.
  const message_id id = message_id::find(name);
  if (!id.valid()) {
    if (opts == send_options::require_receiver) log::error("SendMessage {} has no receiver!", name);
    return;
  }
  send_message(id, arg, opts);
}

void game_object::send_message_upwards(message_id name, const message_arg& arg, send_options opts) {
  bool received = false;
  // deliver stands before the ||, so ancestors still get the message after one has received it.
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
    // Pushed in reverse so that the first child is popped first: for children A and B, A and its
    // subtree come before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->owner());
  }
  bool received = false;
  for (auto& t : targets) {
    // An earlier handler may have destroyed a target, which then reads as null. deliver checks
    // activity again, so one that was switched off meanwhile is skipped.
    if (game_object* o = t.get()) received = o->deliver(name, arg) || received;
  }
  if (!received && opts == send_options::require_receiver) report_no_receiver(name);
}

std::string game_object::describe() const { return fmt::format("\"{}\"", path()); }

// Built from the root down, as in "root/child/leaf".
std::string game_object::path() const {
  if (const game_object* p = parent()) return p->path() + "/" + name_;
  return name_;
}

}  // namespace km
