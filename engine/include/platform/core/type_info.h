// The type registry: every component type, its base chain, its factory and its message
// handlers. Lookups for a base type find derived components through is_a().
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field.h"
#include "platform/core/message.h"

namespace km {

class component;

// Which per-frame steps a type overrides; a behaviour joins only the lists it needs.
struct step_flags {
  bool start = false;
  bool update = false;
  bool fixed_update = false;
  bool late_update = false;
};

struct type_info {
  std::string name;
  const type_info* base = nullptr;
  std::vector<const type_info*> chain;               // root first, this type last
  std::unique_ptr<component> (*create)() = nullptr;  // null for abstract types
  step_flags steps;

  bool is_a(const type_info& other) const {
    const std::size_t d = other.chain.size() - 1;
    return d < chain.size() && chain[d] == &other;
  }

  // The handler of a message on this type or its nearest base; nullptr when none.
  const message_handler* handler(message_id id) const {
    if (flattened_version_ != registry_version()) flatten();
    const auto v = id.value();
    return v < by_id_.size() ? by_id_[v] : nullptr;
  }

  // Both are recorded by the registration table filling now, which can take them back.
  void add_handler(const message_handler& h);
  void add_field(field_info f);
  void remove_handler(message_id id);
  void remove_field(std::string_view field_name);
  // Own fields only; for_each_field walks the base chain first.
  const std::vector<field_info>& own_fields() const { return own_fields_; }
  const field_info* find_field(std::string_view field_name) const;
  template <typename F>
  void for_each_field(F&& f) const {
    for (const type_info* t : chain)
      for (const auto& fi : t->own_fields_) f(fi);
  }
  const std::deque<message_handler>& own_handlers() const { return own_handlers_; }

  // Bumped by every declaration and registration; read inline on the dispatch path.
  static std::uint64_t registry_version() { return version_; }

 private:
  void flatten() const;

  std::deque<message_handler> own_handlers_;  // deque: pointers stay valid
  std::vector<field_info> own_fields_;
  mutable std::vector<const message_handler*> by_id_;
  mutable std::uint64_t flattened_version_ = ~std::uint64_t{0};

  friend class type_registry;
  static inline std::uint64_t version_ = 0;
};

class type_registry {
 public:
  static type_registry& instance();

  // Creates the entry of a new type; called once per type from its static_type().
  type_info& declare(std::string_view name, const type_info* base);
  const type_info* find(std::string_view name) const;
  const std::vector<type_info*>& all() const { return types_; }

 private:
  std::vector<type_info*> types_;
};

}  // namespace km
