/*
 * Switches between UI panels by hiding the whole set and showing one, passes a texture number on
 * by message, and clears the alpha of the scene's pictures at start.
 */
#include "level/ui_selectors.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

void props_shower::on_start() { owner().set_active(false); }

void props_shower::disable_objs(km::game_object* panel) {
  for (const auto& o : objs) {
    km::game_object* p = o.get();
    if (p == nullptr) continue;
    p->set_active(false);
    if (auto* other = p->get_component<props_shower>()) {
      if (km::ui::image* tab = other->parent.get()) tab->colour = km::color{1.0f, 1.0f, 1.0f, 1.0f};
    }
  }
  // Comes after the loop, which has also hidden the chosen panel and whitened its tab.
  if (panel != nullptr) panel->set_active(true);
  my_obj = km::ref<km::game_object>(panel);
  if (km::ui::image* tab = parent.get()) tab->colour = km::color{1.0f, 0.0f, 0.0f, 1.0f};
}

void texture_no::texture_is(int no) {
  if (km::game_object* o = obj.get()) o->send_message("change_tex", no);
}

void env_component_toner::on_start() {
  for (km::ui::image* img : km::eng().find_objects_of_type<km::ui::image>()) img->colour.a = 0.0f;
}

}  // namespace kestrelmoor
