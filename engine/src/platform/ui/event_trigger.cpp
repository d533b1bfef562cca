#include "platform/ui/event_trigger.h"

namespace km::ui {

namespace {
bool has_anything(const event_list& l) { return !l.persistent_calls().empty() || l.listener_count() > 0; }
}  // namespace

const event_list* event_trigger::list_for(pointer_event_kind kind) const {
  switch (kind) {
    case pointer_event_kind::down:
      return &on_pointer_down;
    case pointer_event_kind::up:
      return &on_pointer_up;
    case pointer_event_kind::click:
      return &on_click;
    case pointer_event_kind::begin_drag:
      return &on_begin_drag;
    case pointer_event_kind::drag:
      return &on_drag;
    case pointer_event_kind::end_drag:
      return &on_end_drag;
    default:
      return nullptr;
  }
}

bool event_trigger::takes(pointer_event_kind kind) const {
  // A drag taker is found by its drag kind; any drag hook makes this one.
  if (kind == pointer_event_kind::drag || kind == pointer_event_kind::initialize_drag)
    return has_anything(on_begin_drag) || has_anything(on_drag) || has_anything(on_end_drag);
  // Whoever takes the press must see its release, and a click needs both.
  if (kind == pointer_event_kind::up) return has_anything(on_pointer_down) || has_anything(on_pointer_up);
  const event_list* l = list_for(kind);
  return l && has_anything(*l);
}

void event_trigger::on_pointer_event(const pointer_event& e) {
  last_ = e;
  if (e.kind == pointer_event_kind::drag && !has_anything(on_drag)) return;
  if (const event_list* l = list_for(e.kind)) l->invoke();
}

}  // namespace km::ui
