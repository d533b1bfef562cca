// One folder's registration table, taken back as a whole. While a table fills, the message
// handlers and fields its type_builders add and the content checks it installs are recorded;
// unregister_types() takes every one of them back, so the table can be filled again in the same
// process (a test registers, unregisters and registers again). Enum names need no taking back:
// a second register_enum replaces a type's names whole.
//
//   constinit registration_table level_table;  // constant-initialised: no start-up order
//   void register_level_types() {
//     registration_table::filling fill(level_table);
//     if (!fill) return;  // registered already
//     ...type_builder<...>() ...
//   }
//   void unregister_level_types() { level_table.unregister_types(); }
#pragma once

#include <functional>
#include <vector>

namespace km {

class registration_table {
 public:
  constexpr registration_table() = default;
  registration_table(const registration_table&) = delete;
  registration_table& operator=(const registration_table&) = delete;

  // The fill of a table, for its scope; false (and recording nothing) when the table is
  // registered already. A fill may run another table's: each keeps what it registered itself.
  class filling {
   public:
    explicit filling(registration_table& t);
    ~filling();
    filling(const filling&) = delete;
    filling& operator=(const filling&) = delete;
    explicit operator bool() const { return active_; }

   private:
    bool active_;
    std::vector<std::function<void()>>* outer_ = nullptr;
  };

  // Takes back what the fill registered, newest first; nothing when it is not registered.
  void unregister_types();
  bool registered() const { return registered_; }

  // What registers calls this with the step that takes its registration back. Outside a fill
  // (a test's own types) nothing is kept and the registration stays for the process.
  static void record(std::function<void()> undo);

 private:
  bool registered_ = false;
  std::vector<std::function<void()>> undo_;
};

}  // namespace km
