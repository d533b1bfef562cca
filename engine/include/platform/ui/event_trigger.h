// Pointer hooks for content wiring: event lists run on press, release, click and drag of an
// element. A trigger takes only the kinds it has calls or listeners for, so one that only
// listens for presses leaves drags to the scroll list around it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/ui/events.h"

namespace km::ui {

class event_trigger : public component, public pointer_handler {
  KM_COMPONENT(event_trigger, component)
 public:
  event_list on_pointer_down;  // content: "on_pointer_down"
  event_list on_pointer_up;    // content: "on_pointer_up"
  event_list on_click;         // content: "on_click"
  event_list on_begin_drag;    // content: "on_begin_drag"
  event_list on_drag;          // content: "on_drag"
  event_list on_end_drag;      // content: "on_end_drag"

  // The event being (or last) handled: which finger, where (listeners read it).
  const pointer_event& last_event() const { return last_; }

  bool takes(pointer_event_kind kind) const override;
  void on_pointer_event(const pointer_event& e) override;

 private:
  const event_list* list_for(pointer_event_kind kind) const;
  pointer_event last_;
};

}  // namespace km::ui
