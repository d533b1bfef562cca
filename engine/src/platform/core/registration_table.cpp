/*
 * Makes registration reversible: while an active filling is in scope, record() appends undo steps
 * to its table, and unregister_types() runs them newest first.
 */
#include "platform/core/registration_table.h"

#include <utility>

namespace km {

namespace {
// The undo list of the table filling now, reached from record().
std::vector<std::function<void()>>*& filling_undo() {
  static std::vector<std::function<void()>>* u = nullptr;
  return u;
}
}  // namespace

registration_table::filling::filling(registration_table& t) : active_(!t.registered_) {
  if (!active_) return;
  t.registered_ = true;
  // Keeping the outer list lets fillings nest; the destructor puts it back.
  outer_ = std::exchange(filling_undo(), &t.undo_);
}

registration_table::filling::~filling() {
  if (active_) filling_undo() = outer_;
}

void registration_table::unregister_types() {
  if (!registered_) return;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  undo_.clear();
  registered_ = false;
}

void registration_table::record(std::function<void()> undo) {
  // Outside a filling, the undo step is dropped.
  if (auto* u = filling_undo()) u->push_back(std::move(undo));
}

}  // namespace km
