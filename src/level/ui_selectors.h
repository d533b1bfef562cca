// Small helpers the level content wires to its UI: a tab-like selector of panels, a button that
// passes a texture number on, and a fade that makes every UI picture of the scene transparent.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace kestrelmoor {

// One of a set of panels: choosing one hides the others and marks its tab red, the others white.
class props_shower : public km::behaviour {
  KM_COMPONENT(props_shower, km::behaviour)
 public:
  std::vector<km::ref<km::game_object>> objs;  // every panel of the set
  km::ref<km::ui::image> parent;               // this panel's tab
  km::ref<km::game_object> my_obj;             // the panel chosen last

  void on_start() override;
  void disable_objs(km::game_object* panel);
};

// Passes a texture number to `obj` as the message "change_tex".
class texture_no : public km::component {
  KM_COMPONENT(texture_no, km::component)
 public:
  km::ref<km::game_object> obj;

  void texture_is(int no);
};

// Before the first frame, makes every UI picture of the scene transparent, keeping its colour.
class env_component_toner : public km::behaviour {
  KM_COMPONENT(env_component_toner, km::behaviour)
 public:
  void on_start() override;
};

}  // namespace kestrelmoor
