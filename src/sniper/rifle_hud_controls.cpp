/*
 * Keeps a finger that presses a HUD control from turning the view, and moves a slider by a fixed
 * step. On a press the guard hands the pointer's id to MouseLook; on that pointer's release it
 * lifts the exclusion if it still holds that id.
 */
#include "sniper/rifle_hud_controls.h"

#include "platform/core/engine.h"
#include "platform/ui/slider.h"
#include "sniper/mouse_look.h"

namespace kestrelmoor {

bool look_finger_guard::takes(km::ui::pointer_event_kind kind) const {
  return kind == km::ui::pointer_event_kind::down || kind == km::ui::pointer_event_kind::up;
}

// The search repeats while look is empty, so a MouseLook created later is still found.
MouseLook* look_finger_guard::find_look() {
  if (!look) look = km::ref<MouseLook>(km::eng().find_object_of_type<MouseLook>());
  return look.get();
}

void look_finger_guard::on_pointer_event(const km::ui::pointer_event& e) {
  MouseLook* l = find_look();
  if (l == nullptr) return;
  if (e.kind == km::ui::pointer_event_kind::down) {
    pressed_by_ = e.pointer_id;
    l->do_not_move(e.pointer_id);
  } else if (e.kind == km::ui::pointer_event_kind::up && e.pointer_id == pressed_by_) {
    // If finger 0 pressed here and finger 2 then pressed another control, the look holds 2, and
    // lifting finger 0 leaves that in place.
    pressed_by_ = -1000;
    // Another control's finger that came down since keeps its exclusion.
    if (l->slider_finger_id_not_move == e.pointer_id) l->now_move();
  }
}

void slider_nudge::nudge() {
  if (km::ui::slider* s = slider.get()) s->set_value(s->value() + step);
}

}  // namespace kestrelmoor
