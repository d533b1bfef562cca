/*
 * Maps names to typed pointers, so variables stored elsewhere can be read and written by name.
 * Registering a field also records an undo step that takes the name out again. get() hands back a
 * copy of the value, while set() checks the type and writes through the pointer.
 */
#include "platform/core/static_fields.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/log.h"

#include "platform/core/registration_table.h"

namespace km {

static_fields& static_fields::instance() {
  static static_fields* f = new static_fields();
  return *f;
}

template <typename T>
void static_fields::add_slot(std::string_view name, T* field) {
  if (!field) {
    log::error("class-wide field {} registered with no storage", name);
    return;
  }
  // Registering a name again replaces the earlier pointer.
  fields_[std::string(name)] = field;
  // The undo step owns a copy of the name, since the view's text may be gone by the time it runs.
  registration_table::record([this, n = std::string(name)] { remove(n); });
}

void static_fields::add(std::string_view n, bool* f) { add_slot(n, f); }
void static_fields::add(std::string_view n, int* f) { add_slot(n, f); }
void static_fields::add(std::string_view n, float* f) { add_slot(n, f); }
void static_fields::add(std::string_view n, std::string* f) { add_slot(n, f); }

void static_fields::remove(std::string_view n) {
  // An absent name is ignored, so a second undo step for the same name changes nothing.
  if (auto it = fields_.find(n); it != fields_.end()) fields_.erase(it);
}

bool static_fields::contains(std::string_view n) const { return fields_.find(n) != fields_.end(); }

std::optional<static_value> static_fields::get(std::string_view n) const {
  auto it = fields_.find(n);
  if (it == fields_.end()) return std::nullopt;
  return std::visit([](auto* p) -> static_value { return *p; }, it->second);
}

bool static_fields::set(std::string_view n, const static_value& value, std::string* error) {
  auto it = fields_.find(n);
  // A failed set() leaves the field as it was; the reason is written only if the caller passed
  // somewhere to put it.
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (it == fields_.end()) return fail(fmt::format("no class-wide field {}", n));
  const slot& s = it->second;
  if (auto* b = std::get_if<bool*>(&s)) {
    if (auto* v = std::get_if<bool>(&value)) return **b = *v, true;
    return fail(fmt::format("{} is a bool", n));
  }
  if (auto* i = std::get_if<int*>(&s)) {
    if (auto* v = std::get_if<int>(&value)) return **i = *v, true;
    // A real fits an integer field only when it is whole and within range of the cast: 3.0 is
    // stored as 3, while 3.5, 3e9 and NaN are refused.
    if (auto* r = std::get_if<float>(&value); r && std::floor(*r) == *r && std::fabs(*r) < 2.1e9f)
      return **i = static_cast<int>(*r), true;
    return fail(fmt::format("{} is an integer", n));
  }
  if (auto* f = std::get_if<float*>(&s)) {
    if (auto* v = std::get_if<float>(&value)) return **f = *v, true;
    // The int is converted to float, so large values can be rounded: 16777217 becomes 16777216.
    if (auto* v = std::get_if<int>(&value)) return **f = static_cast<float>(*v), true;
    return fail(fmt::format("{} is a real", n));
  }
  // Bool, integer and real fields have returned by now, which leaves text.
  auto* str = std::get<std::string*>(s);
  if (auto* v = std::get_if<std::string>(&value)) return *str = *v, true;
  return fail(fmt::format("{} is a text", n));
}

std::vector<std::string> static_fields::names() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : fields_) out.push_back(k);
  return out;
}

std::string to_string(const static_value& v) {
  struct visitor {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(visitor{}, v);
}

}  // namespace km
