/*
 * Keeps the run-time description of each component type: its own fields, its own message handlers
 * and a chain of types from the root base down to itself. Lookups walk that chain, or use a table
 * flattened from it and indexed by message id. Adding or removing a handler, or declaring a type,
 * raises a shared version, by which a flattened table is known to be stale. Each registration also
 * records the step that undoes it.
 */
#include "platform/core/type_info.h"

#include <atomic>

#include "platform/core/log.h"

#include "platform/core/registration_table.h"

namespace km {

void type_info::add_handler(const message_handler& h) {
  for (auto& existing : own_handlers_) {
    if (existing.name == h.name) {
      log::error("type {} registers message \"{}\" twice; keep one registration", name, h.name.name());
      return;
    }
  }
  own_handlers_.push_back(h);
  ++version_;  // derived types re-flatten on their next lookup
  registration_table::record([this, id = h.name] { remove_handler(id); });
}

void type_info::remove_handler(message_id id) {
  for (auto it = own_handlers_.begin(); it != own_handlers_.end(); ++it) {
    if (it->name == id) {
      own_handlers_.erase(it);
      ++version_;  // every cached lookup, derived types' and objects' alike, is made again
      return;
    }
  }
}

void type_info::remove_field(std::string_view field_name) {
  std::erase_if(own_fields_, [&](const field_info& f) { return f.name == field_name; });
}

void type_info::add_field(field_info f) {
  // The search covers the whole chain, so a derived type cannot reuse a field name that a base has
  // already registered.
  if (find_field(f.name)) {
    log::error("type {} registers field \"{}\" twice (or a base already has it); keep one", name, f.name);
    return;
  }
  // The undo step copies the name here because the next line moves f away.
  registration_table::record([this, n = f.name] { remove_field(n); });
  own_fields_.push_back(std::move(f));
}

const field_info* type_info::find_field(std::string_view field_name) const {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->own_fields_)
      if (f.name == field_name) return &f;
  return nullptr;
}

void type_info::flatten() const {
  by_id_.assign(message_id::count(), nullptr);
  // Base first, so that a derived type's own handler replaces an inherited one.
  for (const type_info* t : chain) {
    // These pointers aim into own_handlers_, whose elements move when it grows or shrinks, so each
    // such change must raise the version.
    for (const auto& h : t->own_handlers_) by_id_[h.name.value()] = &h;
  }
  flattened_version_ = registry_version();
}

type_registry& type_registry::instance() {
  static type_registry* r = new type_registry();
  return *r;
}

type_info& type_registry::declare(std::string_view name, const type_info* base) {
  auto* t = new type_info();  // lives for the whole process, like the type itself
  t->name = std::string(name);
  t->base = base;
  // The base's chain is copied as it stands, so the base must be declared first; C over B over A
  // gives A, B, C.
  if (base) t->chain = base->chain;
  t->chain.push_back(t);
  for (const type_info* existing : types_) {
    if (existing->name == t->name) log::error("two component types are named {}; names must be unique", name);
  }
  types_.push_back(t);
  ++type_info::version_;
  return *t;
}

const type_info* type_registry::find(std::string_view name) const {
  for (const type_info* t : types_) {
    if (t->name == name) return t;
  }
  return nullptr;
}

}  // namespace km
