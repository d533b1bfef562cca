/*
 * Finds the tagged object first and then its list; either step can end in null.
 */
#include "opponents/class_of_trans.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

class_of_trans* class_of_trans::find(const km::engine& e, std::string_view tag) {
  km::game_object* o = e.find_with_tag(tag);
  return o != nullptr ? o->get_component<class_of_trans>() : nullptr;
}

}  // namespace kestrelmoor
