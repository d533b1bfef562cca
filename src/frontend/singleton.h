// The one-instance rule for scene components that every scene reaches by type (game_data):
//
//   1. an instance already held is returned;
//   2. otherwise the loaded scenes are searched for components of the type;
//   3. exactly one: it is held, its object renamed after the type, and returned (it stays in
//      its scene: a scene that brings its own instance owns it);
//   4. more than one: an error line, and every object carrying one is destroyed, since no
//      rule says which of them is right; then as 5;
//   5. none: a new object named after the type gets one, is held, and survives scene loads.
//
// The held handle is generation-checked, so an instance whose scene was unloaded is simply
// found or made again on the next access.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kestrelmoor {

template <typename T>
class singleton {
 public:
  static T* instance() {
    if (T* held = held_ref().get()) return held;
    km::engine& e = km::eng();
    const std::string type_name(T::static_type().name);
    std::vector<T*> found = e.find_objects_of_type<T>();
    if (found.size() == 1) {
      found.front()->owner().set_name(type_name);
      held_ref() = km::ref<T>(found.front());
      return found.front();
    }
    if (found.size() > 1) {
      km::log::error("You have more than one " + type_name + " in the scene. You only need 1, it's a singleton!");
      for (T* t : found) e.destroy(t->owner());
    }
    km::game_object& obj = e.create_object(type_name);
    T* made = obj.add_component<T>();
    e.dont_destroy_on_load(obj);
    held_ref() = km::ref<T>(made);
    return made;
  }

  // The instance held now, without searching or creating; null when there is none.
  static T* held() { return held_ref().get(); }

 private:
  static km::ref<T>& held_ref() {
    static km::ref<T> r;
    return r;
  }
};

}  // namespace kestrelmoor
