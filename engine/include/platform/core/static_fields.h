// Class-wide (process-wide) fields by "Class.field", so that the scenario runner, the
// inspector and tests can read and write them without knowing the game's types.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace km {

using static_value = std::variant<bool, int, float, std::string>;

class static_fields {
 public:
  static static_fields& instance();

  void add(std::string_view qualified_name, bool* field);
  void add(std::string_view qualified_name, int* field);
  void add(std::string_view qualified_name, float* field);
  void add(std::string_view qualified_name, std::string* field);

  void remove(std::string_view qualified_name);
  bool contains(std::string_view qualified_name) const;
  std::optional<static_value> get(std::string_view qualified_name) const;
  // Converts an integer to a real field and a real with no fraction to an integer field;
  // anything else of the wrong kind is refused with the reason in `error`.
  bool set(std::string_view qualified_name, const static_value& value, std::string* error = nullptr);
  std::vector<std::string> names() const;

 private:
  using slot = std::variant<bool*, int*, float*, std::string*>;
  template <typename T>
  void add_slot(std::string_view name, T* field);
  std::map<std::string, slot, std::less<>> fields_;
};

std::string to_string(const static_value& v);

}  // namespace km
